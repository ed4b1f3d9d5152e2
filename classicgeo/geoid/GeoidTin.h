// The data of a geoid or level model given as a triangulated network in a vgf model file or an engine
// project: the height of the triangle's plane at a position, scaled and offset as the model says.
#pragma once

#include "classicgeo/geoid/GeoidData.h"
#include "classicgeo/geoid/TinSurfaces.h"

#include <memory>

class CGeoidTIN : public CGeoidFile
{
    DECLARE_DYNAMIC(CGeoidTIN)

public:
    explicit CGeoidTIN(const char* name);
    ~CGeoidTIN() override;

    bool Open(CFileException* error, UINT openFlags) override { return CGeoidFile::Open(error, openFlags); }
    bool Create(CFileException* error, UINT openFlags) override
    {
        return CGeoidFile::Create(error, openFlags);
    }
    bool OpenShared(CFileException*, UINT) override { return Load(); }
    void Abort() override { Release(); }
    void Close() override { Release(); }
    bool IsOpen() const override { return Surface && TriangleCount > 0; }

    // By the lower-cased extension after the last dot of the file name (not of a folder): "tin" 40, "pro"
    // 41, "vgf" and "vgfvom" 42; otherwise -1.
    static int TinOptionFromName(const char* name);

    // Loads Name by its file option (by its name once closing cleared the option), without messages: a vgf
    // model file or an engine project.
    bool Load();
    bool LoadVgf(const char* path, bool report);
    bool LoadProject(const char* path, bool report);
    // Drops the network; the file option becomes -1. Always true.
    bool Release();

    // Offset + plane height × Factor − z (the plane height itself for a factor of 0); -999 outside the
    // network or without one.
    double GetValue(double x, double y, double z) const;
    // The triangle holding (x, y); -1 outside the network or without one.
    int TriangleAt(double x, double y) const;

    int TriangleCount = 0;
    std::unique_ptr<Vek::classicgeo::TinSurface> Surface;

private:
    bool LoadFormat(const char* path, bool report, const char* format);
};
