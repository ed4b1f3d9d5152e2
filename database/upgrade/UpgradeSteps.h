// The steps of the load-time header upgrade, in the files that hold them; HeaderUpgrade.cpp runs them in
// their one order.
#pragma once

#include "database/header/HdrList.h"

namespace Vek::database::upgrade
{
// Project-level records.
void SetUpSurveyUnit(const CHdrList& list);
void ConvertObjects(CHdrList& list);
void ConvertObjectsToExtended(CHdrList& list);
void ConvertTowedObjects(CHdrList& list);
void ConvertDatumShifts(CHdrList& list);
void ConvertChartDatums(CHdrList& list);
void ConvertReferencePoints(CHdrList& list);
void ConvertSquatModels(CHdrList& list);
void ConvertSoundVelocities(CHdrList& list);
void ConvertFixedNodes(CHdrList& list);
void ConvertVariableNodes(CHdrList& list);
void ConvertUsblSystems(CHdrList& list);
void UpgradeDredging(CHdrList& list);
void ConvertGnssHeights(CHdrList& list);
void AddDatumShiftDefaults(CHdrList& list);
void CompleteDatumCompanions(CHdrList& list);
void ConvertLambertProjection(CHdrList& list);

// System records.
void ConvertGnssData(CHdrList& list);
void ConvertUsbl(CHdrList& list);
void ConvertGnssPositions(CHdrList& list);
void ConvertOlderGnssPositions(CHdrList& list);
int ConvertGnssPositionsToExtended(CHdrList& list);
void ConvertSinglebeams(CHdrList& list);
void ConvertPrhSensors(CHdrList& list);
void ConvertMultibeams(CHdrList& list);
void ConvertMultitransducers(CHdrList& list);
void ConvertDataRecords(CHdrList& list);
} // namespace Vek::database::upgrade
