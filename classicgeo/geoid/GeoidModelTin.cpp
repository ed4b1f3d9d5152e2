// The TIN operations of the geoid model: the TIN data object opened, asked for heights and closed.
#include "classicgeo/core/InterpolationKernels.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/geoid/GeoidTin.h"
#include "core/log/VLog.h"

bool CGeoidModel::ImportTin(const Vek::classicgeo::GridProgress* progress)
{
    ReportProgress(progress, 0, 100, 0);
    return false;
}

int CGeoidModel::WriteTinData(int, int, const Vek::classicgeo::GridProgress* progress)
{
    ReportProgress(progress, 0, 100, 0);
    return 0;
}

bool CGeoidModel::LoadTinData(int fileOption)
{
    if (ModelPath.IsEmpty())
        return false;
    // A file option of -1 stands for the one in Info. The current TinData goes in and the result
    // replaces it, so a failed opening leaves TinData null.
    TinData = static_cast<CGeoidTIN*>(OpenScaledData(
        TinData, [this] { return new CGeoidTIN(ModelPath); }, "Unable to open file: %s",
        fileOption == -1 ? Info.FileOption : fileOption));
    return TinData != nullptr;
}

void CGeoidModel::CloseTin()
{
    // Only closes: TinData stays set, which is why TinHeight tests IsOpen as well as the pointer.
    // A second call does nothing.
    if (TinData && TinData->IsOpen())
        TinData->Close();
}

double CGeoidModel::TinHeight(double x, double y, double z)
{
    if (!TinData || !TinData->IsOpen())
    {
        if (Verbose)
            VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Unable to interpolate geoid height");
        return Vek::classicgeo::kNoValue;
    }
    const double value = TinData->GetValue(x, y, z);
    // Verbose affects the message alone. A position off the TIN returns kNoValue either way, so
    // callers must test for it before calculating.
    if (value == Vek::classicgeo::kNoValue && Verbose)
        VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Position (%lf,%lf) not on DTM", x, y);
    return value;
}
