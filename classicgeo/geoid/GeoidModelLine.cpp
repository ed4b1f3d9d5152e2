// The survey-line operations of the geoid model: the line project opened, triangulated, asked for heights
// and closed.
#include "classicgeo/core/InterpolationKernels.h"
#include "classicgeo/geoid/GeoidLine.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "core/log/VLog.h"
#include "platform/mfc/CFileException.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

int CGeoidModel::WriteLineData(int, int, const Vek::classicgeo::GridProgress* progress)
{
    if (ModelPath.IsEmpty() || !LineData)
        return 0;
    const auto drop = [this]
    {
        delete LineData;
        LineData = nullptr;
    };
    if (!LineData->Create(nullptr, CFile::typeBinary))
    {
        Report("Unable to open file: %s", ModelPath);
        drop();
        return 0;
    }
    bool saved = false;
    try
    {
        if (LineData->FileOption == 35)
            saved = LineData->SaveProject(ModelPath, false);
        else
        {
            ReportProgress(progress, 0, 4, 0);
            LineData->WriteLinesToProject();
            ReportProgress(progress, 1, -1, 0);
            LineData->WriteBoundary(BoundaryOffset, BoundaryExtension);
            ReportProgress(progress, 2, -1, 0);
            LineData->BuildDtm(DtmLayerFlag, DtmLinkAngle, DtmLinkDistance, false);
            ReportProgress(progress, 3, -1, 0);
            saved = LineData->SaveProject(ModelPath, false);
            ReportProgress(progress, 4, -1, 0);
        }
    }
    catch (const CFileException&)
    {
        LineData->Abort();
        Report("Unable to write to file: %s", ModelPath);
        drop();
        return 0;
    }
    LineData->Close();
    drop();
    // A project that was not written leaves no file of it: an older file at the path is no success.
    if (!saved)
        return 0;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(ModelPath.GetString(), error);
    return error ? 0 : static_cast<int>(std::min<std::uintmax_t>(size, INT32_MAX));
}

bool CGeoidModel::LoadLineData(int fileOption)
{
    if (ModelPath.IsEmpty())
        return false;
    LineData = static_cast<CGeoidLine*>(OpenScaledData(
        LineData, [this] { return new CGeoidLine(ModelPath); }, "Unable to open file: %s",
        fileOption == -1 ? Info.FileOption : fileOption));
    if (!LineData)
        return false;
    // A project without a DTM on its points still loads: it answers no height until one is built.
    LineData->BuildDtm(DtmLayerFlag, DtmLinkAngle, DtmLinkDistance, false);
    return true;
}

void CGeoidModel::CloseLine()
{
    if (LineData && LineData->IsOpen())
        LineData->Close();
}

double CGeoidModel::LineHeight(double x, double y, double z)
{
    if (!LineData || !LineData->IsOpen())
    {
        if (Verbose)
            VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Unable to interpolate geoid height");
        return Vek::classicgeo::kNoValue;
    }
    return LineData->GetValue(x, y, z);
}
