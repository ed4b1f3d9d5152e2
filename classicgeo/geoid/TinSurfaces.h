// What the TIN geoid data needs of the geo2 library above this one: a TIN model file loaded as a network
// of triangles whose planes give heights. A program installs the loader at start; with none installed no
// TIN model loads.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Vek::classicgeo
{
class TinSurface
{
public:
    virtual ~TinSurface() = default;
    virtual int TriangleCount() const = 0;
    // The height of the plane of the triangle holding (x, y); none outside every triangle.
    virtual std::optional<double> HeightAt(double x, double y) = 0;
    // The index of the triangle holding (x, y); -1 outside every triangle.
    virtual int TriangleAt(double x, double y) = 0;
};

class TinSurfaceLoader
{
public:
    virtual ~TinSurfaceLoader() = default;
    // The network of the model file in the format "vgf" (vgf model file) or "pro" (engine project); null
    // when it cannot be read. Throws nothing.
    virtual std::unique_ptr<TinSurface> Load(const std::string& path, const std::string& format) const = 0;
};

// Returns the previous one; null uninstalls.
const TinSurfaceLoader* SetTinSurfaceLoader(const TinSurfaceLoader* loader);
const TinSurfaceLoader* GetTinSurfaceLoader();
} // namespace Vek::classicgeo
