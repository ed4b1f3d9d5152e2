#include "database/lists/TypePredicates.h"

#include "database/lists/NodeDefList.h"
#include "database/lists/ObjDef.h"
#include "database/lists/ObsDef.h"
#include "database/lists/SysDefList.h"
#include "database/objects/ObjDefList.h"

#include <initializer_list>

namespace
{
// Codes as single values and inclusive ranges.
struct CodeSet
{
    std::initializer_list<int> values;
    std::initializer_list<std::pair<int, int>> ranges = {};

    bool Has(int code) const
    {
        for (int v : values)
            if (v == code)
                return true;
        for (const auto& [low, high] : ranges)
            if (code >= low && code <= high)
                return true;
        return false;
    }
};

bool HasToNode(const sObsDef& o)
{
    return o.toNode > 0;
}

bool IsDerived(const sObsDef& o)
{
    return o.linkNumber < 0;
}

bool IsLinked(const sObsDef& o)
{
    return o.linkNumber > 0;
}

BOOL ObsOf(const sObsDef* o, const CodeSet& types)
{
    return o && types.Has(o->type);
}

BOOL HeadingType(const sObsDef& o)
{
    return CodeSet{{57}, {{10, 13}}}.Has(o.type) && !HasToNode(o);
}

BOOL SystemOf(const sSysDef* s, const CodeSet& types)
{
    return s && types.Has(s->systemType);
}

BOOL ObjectOf(const sObjDef* o, const CodeSet& types)
{
    return o && types.Has(o->objectType);
}

BOOL NodeOf(const sNodeDef* n, const CodeSet& types)
{
    return n && types.Has(n->type);
}

const CodeSet kAzimuth{{57}, {{8, 13}}};
const CodeSet kSignedAngle{{49}, {{92, 94}}};
const CodeSet kVesselOrTowed{{0, 3, 10}};
const CodeSet kAuxiliary{{1, 2, 11, 13, 14, 20, 21}};
const CodeSet kStreamerOrBundle{{1, 13}};
const CodeSet kTracked{{}, {{0, 3}, {10, 15}}};
const CodeSet kTrackedNoLinkTool{{}, {{0, 3}, {10, 14}}};
const CodeSet kComputed{{0, 2, 3, 10, 11, 12, 14, 15, 20}};
} // namespace

BOOL IsAzimuthObs(const sObsDef* o)
{
    return ObsOf(o, kAzimuth);
}
BOOL IsAzimuthObs(int obsType)
{
    return kAzimuth.Has(obsType);
}
BOOL IsSignedAngleObs(const sObsDef* o)
{
    return ObsOf(o, kSignedAngle);
}
BOOL IsSignedAngleObs(int obsType)
{
    return kSignedAngle.Has(obsType);
}
BOOL IsBearingMagneticTrueObs(const sObsDef* o)
{
    return ObsOf(o, {{10, 11, 12}});
}
BOOL IsGridBearingOrCourseObs(const sObsDef* o)
{
    return ObsOf(o, {{13, 57}});
}
BOOL IsNavObs(const sObsDef* o)
{
    return ObsOf(o, {{49, 51, 52, 56, 59, 61, 70, 77, 97}, {{1, 13}, {81, 88}, {91, 95}, {99, 109}}});
}
BOOL IsGpsObs(const sObsDef* o)
{
    return ObsOf(o, {{}, {{20, 23}}});
}
BOOL IsDifferentialCorrectionObs(const sObsDef* o)
{
    return ObsOf(o, {{33}});
}
BOOL IsUsblObs(const sObsDef* o)
{
    return ObsOf(o, {{}, {{43, 45}}});
}
BOOL IsPositionObs(const sObsDef* o)
{
    return ObsOf(o, {{68, 69}, {{30, 32}}});
}
BOOL IsRotationObs(const sObsDef* o)
{
    return ObsOf(o, {{}, {{92, 94}}});
}
BOOL IsPitchRollHeaveObs(const sObsDef* o)
{
    return ObsOf(o, {{}, {{46, 48}}});
}
BOOL IsHeaveObs(const sObsDef* o)
{
    return ObsOf(o, {{48}});
}
BOOL IsRangeOrLaybackObs(const sObsDef* o)
{
    return ObsOf(o, {{1, 97}});
}
BOOL IsAngleObs(const sObsDef* o)
{
    return ObsOf(o, {{49, 57}, {{8, 13}, {92, 94}}});
}
BOOL IsBearingToNodeObs(const sObsDef* o)
{
    return ObsOf(o, {{}, {{10, 13}}}) && HasToNode(*o);
}
BOOL IsHeadingObs(const sObsDef* o)
{
    return o && HeadingType(*o);
}
BOOL IsLinkedHeadingObs(const sObsDef* o)
{
    return ObsOf(o, {{8, 11, 13}}) && !HasToNode(*o) && IsLinked(*o);
}
BOOL IsLinkedSpeedObs(const sObsDef* o)
{
    return ObsOf(o, {{56, 67}}) && !HasToNode(*o) && IsLinked(*o);
}
BOOL IsLinkedVerticalSpeedObs(const sObsDef* o)
{
    return ObsOf(o, {{77}}) && !HasToNode(*o) && IsLinked(*o);
}
BOOL IsLinkedMotionObs(const sObsDef* o)
{
    return IsLinkedHeadingObs(o) || IsLinkedSpeedObs(o) || IsLinkedVerticalSpeedObs(o);
}
BOOL IsHeadingOrYawObs(const sObsDef* o)
{
    return IsHeadingObs(o) || ObsOf(o, {{94}});
}
BOOL IsTiltObs(const sObsDef* o)
{
    return ObsOf(o, {{46, 92, 93}});
}
BOOL IsHeaveOrRovDepthObs(const sObsDef* o)
{
    return ObsOf(o, {{48, 51}});
}
BOOL IsHeightAidingSquatFroudeObs(const sObsDef* o)
{
    return ObsOf(o, {{40, 71, 72}});
}
BOOL IsVerticalOffsetObs(const sObsDef* o)
{
    return ObsOf(o, {{45, 49, 60}});
}
BOOL IsHeightSourceObs(const sObsDef* o)
{
    return ObsOf(o, {{20, 32, 40}});
}
BOOL IsOffsetObs(const sObsDef* o)
{
    return ObsOf(o, {{}, {{37, 39}}});
}
BOOL IsGenericObs(const sObsDef* o)
{
    return ObsOf(o, {{61}});
}
BOOL IsTargetObs(const sObsDef* o)
{
    return ObsOf(o, {{78, 79}});
}
BOOL IsSensorDataObs(const sObsDef* o)
{
    return ObsOf(o, {{50, 54, 73, 76, 80, 113}});
}
BOOL IsSidescanObs(const sObsDef* o)
{
    return ObsOf(o, {{62, 74}});
}
BOOL IsAcousticDataObs(const sObsDef* o)
{
    return ObsOf(o, {{50, 54, 62, 73, 74, 113}});
}
BOOL IsPpsObs(const sObsDef* o)
{
    return ObsOf(o, {{110, 111}});
}
BOOL IsAdcpObs(const sObsDef* o)
{
    return ObsOf(o, {{113}});
}
BOOL IsTideObs(const sObsDef* o)
{
    return ObsOf(o, {{59}});
}
BOOL IsTideOrDraftObs(const sObsDef* o)
{
    return ObsOf(o, {{59, 88}});
}
BOOL IsAttitudeObs(const sObsDef* o)
{
    return IsHeadingObs(o) || ObsOf(o, {{51}, {{46, 48}, {92, 94}}});
}
BOOL IsDerivedAttitudeObs(const sObsDef* o)
{
    return ObsOf(o, {{51, 57, 88}, {{10, 13}, {46, 48}, {91, 94}}}) && IsDerived(*o);
}
BOOL IsDerivedObs(const sObsDef* o)
{
    return o && IsDerived(*o);
}
BOOL IsDerivedObs(int linkNumber)
{
    return linkNumber < 0;
}
BOOL IsPositioningObs(const sObsDef* o)
{
    return ObsOf(o, {{1, 20, 33, 60, 68, 69, 97}, {{30, 32}, {37, 40}, {43, 45}}}) ||
           (ObsOf(o, {{8, 49}, {{10, 13}}}) && HasToNode(*o));
}
BOOL IsComputationObs(const sObsDef* o)
{
    return IsPositioningObs(o) || IsAttitudeObs(o) || IsSensorDataObs(o) || ObsOf(o, {{62, 74}});
}

BOOL IsBundleObs(const sObsDef* o, const CNodeDefList& nodes, const CObjDefList& objects,
                 const CSysDefList& systems)
{
    if (!o)
        return false;
    if (const sNodeDef* from = o->fromNode > 0 ? nodes.FindNode(o->fromNode) : nullptr)
    {
        if (IsPipeBundleObject(objects.FindObject(from->objectId)))
            return true;
    }
    return IsBundleSystem(systems.FindSystem(o->systemId));
}

int GetObsGroupSize(const sObsDef* o)
{
    if (ObsOf(o, {{30, 68}}))
        return 2;
    if (ObsOf(o, {{37, 43, 46}}))
        return 3;
    return 0;
}

int GetHeightObsSign(const sObsDef* o)
{
    if (ObsOf(o, {{32, 40, 46, 47, 48, 52, 59}}))
        return 1;
    if (ObsOf(o, {{50, 51, 73}}))
        return -1;
    return 0;
}

BOOL IsFixedPositionNode(const sNodeDef* n)
{
    return NodeOf(n, {{1, 2, 5}});
}
BOOL IsAdjustableNode(const sNodeDef* n)
{
    return NodeOf(n, {{3, 4}});
}
BOOL IsNetworkNode(const sNodeDef* n)
{
    return NodeOf(n, {{2, 3, 4}});
}
BOOL IsNodeAtReferencePoint(const sNodeDef* n)
{
    return n && n->x == 0.0 && n->y == 0.0 && n->z == 0.0;
}
BOOL IsNodeOffReferencePoint(const sNodeDef* n)
{
    return n && !IsNodeAtReferencePoint(n);
}

BOOL IsVirtualSystem(const sSysDef* s)
{
    return SystemOf(s, {{0, 16, 41, 46}});
}
BOOL IsNavigationSensorSystem(const sSysDef* s)
{
    return SystemOf(s, {{5, 10, 22, 23, 24, 30, 31, 46}, {{36, 42}}});
}
BOOL IsPositioningSystem(const sSysDef* s)
{
    return SystemOf(s, {{2, 10, 11, 12, 24}});
}
BOOL IsNavigationSystem(const sSysDef* s)
{
    return SystemOf(s, {{10, 11, 12, 31}});
}
BOOL IsRelativePositionSystem(const sSysDef* s)
{
    return SystemOf(s, {{2, 24}});
}
BOOL IsPositionSourceSystem(const sSysDef* s)
{
    return SystemOf(s, {{10, 11, 12, 24, 31, 38}});
}
BOOL IsAttitudeSystem(const sSysDef* s)
{
    return SystemOf(s, {{3, 5, 40}});
}
BOOL IsBundleSystem(const sSysDef* s)
{
    return SystemOf(s, {{}, {{37, 39}}});
}
BOOL IsEchoSounderSystem(const sSysDef* s)
{
    return SystemOf(s, {{1, 20, 25, 26, 27}});
}
BOOL IsSurveySensorSystem(const sSysDef* s)
{
    return SystemOf(s, {{1, 20, 26, 29, 35, 45}});
}
BOOL IsSinglebeamSystem(const sSysDef* s)
{
    return SystemOf(s, {{1}});
}
BOOL IsMultibeamSystem(const sSysDef* s)
{
    return SystemOf(s, {{20}});
}
BOOL IsSidescanSystem(const sSysDef* s)
{
    return SystemOf(s, {{25, 27}});
}
BOOL IsMagnetometerSystem(const sSysDef* s)
{
    return SystemOf(s, {{35}});
}
BOOL IsDredgingSystem(const sSysDef* s)
{
    return SystemOf(s, {{29}});
}
BOOL IsAdcpSystem(const sSysDef* s)
{
    return SystemOf(s, {{45}});
}
BOOL IsTimingSystem(const sSysDef* s)
{
    return SystemOf(s, {{18, 43}});
}
BOOL IsOutputSystem(const sSysDef* s)
{
    return SystemOf(s, {{15}});
}
BOOL IsComputedAttitudeSystem(const sSysDef* s)
{
    return SystemOf(s, {{41}});
}
BOOL IsComputedHeightSystem(const sSysDef* s)
{
    return SystemOf(s, {{46}});
}

BOOL IsEarthOrSpaceObject(const sObjDef* o)
{
    return o && IsEarthOrSpaceObject(o->objectType);
}
BOOL IsEarthOrSpaceObject(int objectType)
{
    return objectType == 101 || objectType == 102;
}
BOOL IsPhysicalObject(const sObjDef* o)
{
    return o && !IsEarthOrSpaceObject(o->objectType);
}
BOOL IsVesselObject(const sObjDef* o)
{
    return o && IsVesselObject(o->objectType);
}
BOOL IsVesselObject(int objectType)
{
    return objectType == 0 || objectType == 10;
}
BOOL IsVesselOrTowedObject(const sObjDef* o)
{
    return ObjectOf(o, kVesselOrTowed);
}
BOOL IsVesselOrTowedObject(int objectType)
{
    return kVesselOrTowed.Has(objectType);
}
BOOL IsAuxiliaryObject(const sObjDef* o)
{
    return ObjectOf(o, kAuxiliary);
}
BOOL IsAuxiliaryObject(int objectType)
{
    return kAuxiliary.Has(objectType);
}
BOOL IsPipeBundleObject(const sObjDef* o)
{
    return o && IsPipeBundleObject(o->objectType);
}
BOOL IsPipeBundleObject(int objectType)
{
    return objectType == 13;
}
BOOL IsStreamerOrBundleObject(const sObjDef* o)
{
    return ObjectOf(o, kStreamerOrBundle);
}
BOOL IsStreamerOrBundleObject(int objectType)
{
    return kStreamerOrBundle.Has(objectType);
}
BOOL IsNotStreamerOrBundleObject(const sObjDef* o)
{
    return o && !kStreamerOrBundle.Has(o->objectType);
}
BOOL IsNotStreamerOrBundleObject(int objectType)
{
    return !kStreamerOrBundle.Has(objectType);
}
BOOL IsTrackedObject(const sObjDef* o)
{
    return ObjectOf(o, kTracked);
}
BOOL IsTrackedObject(int objectType)
{
    return kTracked.Has(objectType);
}
BOOL IsTrackedObjectNoLinkTool(const sObjDef* o)
{
    return ObjectOf(o, kTrackedNoLinkTool);
}
BOOL IsTrackedObjectNoLinkTool(int objectType)
{
    return kTrackedNoLinkTool.Has(objectType);
}
BOOL IsComputedObject(const sObjDef* o)
{
    return ObjectOf(o, kComputed);
}
BOOL IsComputedObject(int objectType)
{
    return kComputed.Has(objectType);
}
BOOL HasObjectLink(const sObjDef* o)
{
    return o && o->parameter312 > 0;
}
