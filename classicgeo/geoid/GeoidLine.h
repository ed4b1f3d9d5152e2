// The data of a geoid or level model known along up to three survey lines of a corridor: the lines and a
// boundary around them go into a working engine project whose DTM answers the height at a position.
#pragma once

#include "classicgeo/geoid/GeoidData.h"
#include "classicgeo/geoid/LineProjects.h"

#include <array>
#include <memory>
#include <string>

// The record state of a line import: the counter of points read and the last two of them.
struct sGeoidPointPair
{
    int Count = 0;
    Vek::classicgeo::LinePoint Previous;
    Vek::classicgeo::LinePoint Current;
};

class CGeoidLine : public CGeoidFile
{
    DECLARE_DYNAMIC(CGeoidLine)

public:
    explicit CGeoidLine(const char* name);
    // The other's name and scaling, in a new working project with the other's number of lines.
    CGeoidLine(const CGeoidLine& other);
    CGeoidLine& operator=(const CGeoidLine&) = delete;
    ~CGeoidLine() override;

    bool Open(CFileException* error, UINT openFlags) override { return CGeoidFile::Open(error, openFlags); }
    bool Create(CFileException*, UINT) override { return IsOpen() || CreateProject(); }
    bool OpenShared(CFileException*, UINT) override;
    void Abort() override;
    void Close() override;
    bool IsOpen() const override { return Project && PointLayer > 0; }

    // By the lower-cased extension: "txt" or "dat" 30, "pro" 31, "vek" 32, "geoid" 33, "sz" 34, "csv" 35;
    // otherwise -1.
    static int LineOptionFromName(const char* name);

    bool SetupLines(int count);
    void FreeLines();
    void ReleaseProject();
    // A new working project in a private temporary folder with the line and point layers.
    bool CreateProject();
    bool ReadProject(const char* path, bool report);
    bool IsReady() const;
    bool ArrangeLines();
    int BuildCenterLine();
    bool SwapLines(int a, int b);
    int NearestToCentre() const;
    int CentreState() const;

    double DtmValueAt(double x, double y) const;
    double GetValue(double x, double y, double z) const;

    int WriteLinesToProject();
    int WriteBoundary(double offset, double extension);
    bool BuildDtm(int layerFlag, double linkAngle, double linkDistance, bool rebuild);
    bool SaveProject(const char* path, bool report);
    int CountLayerRecords(int layer);
    bool RemoveFile(const char* path, bool report);
    bool ReadArchive(const char* path, bool report);

    int LayerOfLine(int index) const;
    static int AttributeOfLine(int index);
    int CreateLineRecord(const char* name, const sGeoidPointPair& pair);
    bool AppendRecordPoint(int record, const sGeoidPointPair& pair, int which);
    bool CloseRecord(int record);
    bool AddPointToLine(int index, const sGeoidPointPair& pair, int which);

    static bool ParseLinePoint(const char* line, sGeoidPointPair& pair);
    static bool ParseSimradPoint(const char* line, sGeoidPointPair& pair);
    bool ParseSzRecord(const char* line, sGeoidPointPair& pair);
    int LineCountIfAny() const { return Lines[0] ? LineCount : 0; }

    int LineCount = 0;
    int DtmId = -1;
    int LineLayer = -1;
    int PointLayer = -1;
    // The project was read from a file: its lines and its boundary stand in it already.
    bool ProjectFromFile = false;
    std::unique_ptr<Vek::classicgeo::GeoidLineProject> Project;
    std::array<std::unique_ptr<Vek::classicgeo::GeoidSurveyLine>, 3> Lines;
    // The SZ line's name and setting.
    std::string SzName;
    int SzSetting = 0;

private:
    bool AllocateLines();
    void DescribeLines();
    // The mid point of the first section of line i.
    bool FirstMidPoint(int i, double& x, double& y) const;
    void RemoveWorkFolder();
    // The folder of the working project made by CreateProject; removed with the project.
    std::string WorkFolder;
};
