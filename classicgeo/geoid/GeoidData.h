// The data objects a geoid or level model computes with: the shared base with the file name, the value
// scaling and the grid limits; the model library; the file-backed kinds.
#pragma once

#include "classicgeo/geoid/ModelLibrary.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CString.h"

#include <string>

class CFileException;

class CGeoidData : public CObject
{
    DECLARE_DYNAMIC(CGeoidData)

public:
    explicit CGeoidData(const char* name = nullptr);
    // The new name with the source's scaling, null value, layout codes and limits.
    CGeoidData(const CGeoidData& source, const char* name);
    ~CGeoidData() override;

    virtual bool Open(CFileException* error, UINT openFlags);
    virtual bool Create(CFileException* error, UINT openFlags);
    virtual bool OpenShared(CFileException* error, UINT openFlags);
    virtual void Abort() {}
    virtual void Close() {}
    virtual bool IsOpen() const { return false; }

    int ComputeNodeCounts();
    void RoundLimits();
    // Brings a longitude into the range of the second axis; other options return it unchanged.
    double NormalizeLongitude(double v) const;
    // True for a geographic grid whose columns go round the globe (their count times the step is 360
    // degrees): the last column then neighbours the first across the antimeridian.
    bool WrapsLongitude() const;
    // Six limits in the file order of the file option; the steps from the given data object when not null.
    void SetLimitsInFileOrder(const double values[6], const CGeoidData* steps);
    // One limit by its index in the file order of the option, divided by 3600 from arc-seconds.
    void SetLimit(int fileIndex, double value, bool seconds);
    // The value finished with the offset and factor: v itself for a factor of 0, -999 unchanged.
    double Finish(double v, double z) const;
    // The lower-cased text after the last dot of the file name (not of a folder); empty without one.
    static std::string LowerExtension(const char* name);

    CString Name;
    double Factor = 1.0;
    double Offset = 0.0;
    double NullValue = -999.0;
    int FileOption = 0;
    int ColumnMajor = 0;
    int NodeOrder = 0;
    int ValueEncoding = 0;
    int ByteOrder = 0;
    int NodeCount = 0;
    int Rows = 0;
    int Columns = 0;
    double Min1 = 0, Max1 = 0, Step1 = 0;
    double Min2 = 0, Max2 = 0, Step2 = 0;

protected:
    double* LimitAt(int fileIndex);
    virtual void LimitsChanged() {}
};

class CGeoidDLL : public CGeoidData
{
    DECLARE_DYNAMIC(CGeoidDLL)

public:
    CGeoidDLL(const char* name, const char* heightFunctionName);
    ~CGeoidDLL() override;

    bool Open(CFileException* error, UINT openFlags) override;
    bool Create(CFileException* error, UINT openFlags) override { return Open(error, openFlags); }
    bool OpenShared(CFileException* error, UINT openFlags) override { return Open(error, openFlags); }
    void Abort() override;
    void Close() override { Abort(); }
    bool IsOpen() const override { return Library.IsOpen() && HeightFunction; }

    // The library's height at (x, y), finished with the offset and factor; -999 when it has none.
    double GetValue(double x, double y, double z) const;
    // Calls the library's extent function into the limits; false when it does not export it.
    bool ReadLimits(const CString& functionName);

    CString HeightFunctionName;
    Vek::classicgeo::ModelLibrary::HeightFunction HeightFunction = nullptr;
    Vek::classicgeo::ModelLibrary Library;
};

class CGeoidFile : public CGeoidData
{
    DECLARE_DYNAMIC(CGeoidFile)

public:
    using CGeoidData::CGeoidData;
    ~CGeoidFile() override;

    bool Open(CFileException* error, UINT openFlags) override;
    bool Create(CFileException* error, UINT openFlags) override;
    bool OpenShared(CFileException* error, UINT openFlags) override;
    void Abort() override { File.Abort(); }
    void Close() override;
    bool IsOpen() const override { return File.m_pStream != nullptr; }

    CStdioFile File;

private:
    bool OpenWith(CFileException* error, UINT openFlags);
};
