// What kind a definition is: predicates over the type codes of observation, node, system and object
// definitions. A missing record answers false.
#pragma once

#include "platform/mfc/CPtrList.h"
#include "platform/win32/WinTypes.h"

// Declarations are enough here because the predicates take records by pointer and lists by
// reference; code that fills a record or a list has to include the header that defines it.
class CNodeDefList;
class CObjDefList;
class CSysDefList;
struct sNodeDef;
struct sObjDef;
struct sObsDef;
struct sSysDef;

BOOL IsAzimuthObs(const sObsDef* o);
// Takes the type code itself. A literal 0 as argument picks this overload while nullptr picks the
// one for a record, so the two calls are not interchangeable.
BOOL IsAzimuthObs(int obsType);
BOOL IsSignedAngleObs(const sObsDef* o);
BOOL IsSignedAngleObs(int obsType);
BOOL IsBearingMagneticTrueObs(const sObsDef* o);
BOOL IsGridBearingOrCourseObs(const sObsDef* o);
BOOL IsNavObs(const sObsDef* o);
BOOL IsGpsObs(const sObsDef* o);
BOOL IsDifferentialCorrectionObs(const sObsDef* o);
BOOL IsUsblObs(const sObsDef* o);
BOOL IsPositionObs(const sObsDef* o);
BOOL IsRotationObs(const sObsDef* o);
BOOL IsPitchRollHeaveObs(const sObsDef* o);
BOOL IsHeaveObs(const sObsDef* o);
BOOL IsRangeOrLaybackObs(const sObsDef* o);
BOOL IsAngleObs(const sObsDef* o);
BOOL IsBearingToNodeObs(const sObsDef* o);
BOOL IsHeadingObs(const sObsDef* o);
BOOL IsLinkedHeadingObs(const sObsDef* o);
BOOL IsLinkedSpeedObs(const sObsDef* o);
BOOL IsLinkedVerticalSpeedObs(const sObsDef* o);
BOOL IsLinkedMotionObs(const sObsDef* o);
BOOL IsHeadingOrYawObs(const sObsDef* o);
BOOL IsTiltObs(const sObsDef* o);
BOOL IsHeaveOrRovDepthObs(const sObsDef* o);
BOOL IsHeightAidingSquatFroudeObs(const sObsDef* o);
BOOL IsVerticalOffsetObs(const sObsDef* o);
BOOL IsHeightSourceObs(const sObsDef* o);
BOOL IsOffsetObs(const sObsDef* o);
BOOL IsGenericObs(const sObsDef* o);
BOOL IsTargetObs(const sObsDef* o);
BOOL IsSensorDataObs(const sObsDef* o);
BOOL IsSidescanObs(const sObsDef* o);
BOOL IsAcousticDataObs(const sObsDef* o);
BOOL IsPpsObs(const sObsDef* o);
BOOL IsAdcpObs(const sObsDef* o);
BOOL IsTideObs(const sObsDef* o);
BOOL IsTideOrDraftObs(const sObsDef* o);
BOOL IsAttitudeObs(const sObsDef* o);
BOOL IsDerivedAttitudeObs(const sObsDef* o);
// The overload below also takes an int, but a link number and not an observation type as in
// IsAzimuthObs(int); mixing the two up still compiles.
BOOL IsDerivedObs(const sObsDef* o);
// From the link number alone.
BOOL IsDerivedObs(int linkNumber);
BOOL IsPositioningObs(const sObsDef* o);
BOOL IsComputationObs(const sObsDef* o);
// The lists come by reference, so a caller needs all three at hand, even if they are empty; just
// the observation itself may be missing.
BOOL IsBundleObs(const sObsDef* o, const CNodeDefList& nodes, const CObjDefList& objects,
                 const CSysDefList& systems);

// 2 or 3 for the first observation of a latitude/longitude, easting/northing, offset, USBL or
// pitch-roll-heave group; else 0.
int GetObsGroupSize(const sObsDef* o);
// +1 for heights up, -1 for depths below the surface, 0 otherwise.
int GetHeightObsSign(const sObsDef* o);

BOOL IsFixedPositionNode(const sNodeDef* n);
BOOL IsAdjustableNode(const sNodeDef* n);
BOOL IsNetworkNode(const sNodeDef* n);
BOOL IsNodeAtReferencePoint(const sNodeDef* n);
BOOL IsNodeOffReferencePoint(const sNodeDef* n);

// The system predicates take records alone, so code that holds just a type code has to look up the
// record first.
BOOL IsVirtualSystem(const sSysDef* s);
BOOL IsNavigationSensorSystem(const sSysDef* s);
BOOL IsPositioningSystem(const sSysDef* s);
BOOL IsNavigationSystem(const sSysDef* s);
BOOL IsRelativePositionSystem(const sSysDef* s);
BOOL IsPositionSourceSystem(const sSysDef* s);
BOOL IsAttitudeSystem(const sSysDef* s);
BOOL IsBundleSystem(const sSysDef* s);
BOOL IsEchoSounderSystem(const sSysDef* s);
BOOL IsSurveySensorSystem(const sSysDef* s);
BOOL IsSinglebeamSystem(const sSysDef* s);
BOOL IsMultibeamSystem(const sSysDef* s);
BOOL IsSidescanSystem(const sSysDef* s);
BOOL IsMagnetometerSystem(const sSysDef* s);
BOOL IsDredgingSystem(const sSysDef* s);
BOOL IsAdcpSystem(const sSysDef* s);
BOOL IsTimingSystem(const sSysDef* s);
BOOL IsOutputSystem(const sSysDef* s);
BOOL IsComputedAttitudeSystem(const sSysDef* s);
BOOL IsComputedHeightSystem(const sSysDef* s);

BOOL IsEarthOrSpaceObject(const sObjDef* o);
BOOL IsEarthOrSpaceObject(int objectType);
BOOL IsPhysicalObject(const sObjDef* o);
// CObjDefList::FindMainVessel picks its vessel with this test, so a change in which types count as
// vessels can also change which object is taken as the main one.
BOOL IsVesselObject(const sObjDef* o);
BOOL IsVesselObject(int objectType);
// The name the definition lists give the same test.
inline BOOL IsVesselObjectType(int objectType)
{
    // The int argument selects the type-code overload, so both names follow one rule and cannot
    // drift apart.
    return IsVesselObject(objectType);
}
BOOL IsVesselOrTowedObject(const sObjDef* o);
BOOL IsVesselOrTowedObject(int objectType);
BOOL IsAuxiliaryObject(const sObjDef* o);
BOOL IsAuxiliaryObject(int objectType);
// CObjDefList::FindPipeBundle and CollectPipeBundleGroups compare the object type with 13
// themselves, so a change to this test does not reach them.
BOOL IsPipeBundleObject(const sObjDef* o);
BOOL IsPipeBundleObject(int objectType);
BOOL IsStreamerOrBundleObject(const sObjDef* o);
BOOL IsStreamerOrBundleObject(int objectType);
// Not the plain negation of IsStreamerOrBundleObject: for a missing record both answer false.
BOOL IsNotStreamerOrBundleObject(const sObjDef* o);
BOOL IsNotStreamerOrBundleObject(int objectType);
BOOL IsTrackedObject(const sObjDef* o);
BOOL IsTrackedObject(int objectType);
BOOL IsTrackedObjectNoLinkTool(const sObjDef* o);
BOOL IsTrackedObjectNoLinkTool(int objectType);
BOOL IsComputedObject(const sObjDef* o);
BOOL IsComputedObject(int objectType);
BOOL HasObjectLink(const sObjDef* o);
