#include "database/upgrade/HeaderUpgrade.h"

#include "database/upgrade/UpgradeSteps.h"

void Vek::database::UpgradeHeaderRecords(CHdrList& list, bool full)
{
    using namespace Vek::database::upgrade;
    SetUpSurveyUnit(list);
    list.ConvertLineNames();
    ConvertObjects(list);
    if (full)
        ConvertObjectsToExtended(list);
    ConvertTowedObjects(list);
    ConvertDatumShifts(list);
    ConvertChartDatums(list);
    list.ConvertFixRecord();
    ConvertReferencePoints(list);
    ConvertSquatModels(list);
    ConvertSoundVelocities(list);
    ConvertFixedNodes(list);
    ConvertVariableNodes(list);
    ConvertGnssData(list);
    ConvertUsblSystems(list);
    if (full)
        ConvertUsbl(list);
    ConvertGnssPositions(list);
    ConvertOlderGnssPositions(list);
    if (full)
        ConvertGnssPositionsToExtended(list);
    ConvertSinglebeams(list);
    ConvertPrhSensors(list);
    ConvertMultibeams(list);
    ConvertMultitransducers(list);
    ConvertDataRecords(list);
    UpgradeDredging(list);
    ConvertGnssHeights(list);
    LinkObservations(list);
    list.FixDatumAxisUnits();
    AddDatumShiftDefaults(list);
    CompleteDatumCompanions(list);
    ConvertLambertProjection(list);
    list.NormalizeSelections();
    list.ConvertQualityRecord();
}
