/*
 * Answers height and triangle queries from a TIN by handing each position to a geo2 network. The
 * loader picks a geo2 shift definition by format, builds its operation and wraps the operation's
 * network in a surface. Each query first locates the position in the network and goes on only if
 * that succeeds. A failed load gives null.
 */
#include "engine/geoid/Geo2TinSurfaces.h"

#include "core/log/VLog.h"
#include "geo2/grids/definitions/shift_tin.h"
#include "geo2/grids/tin/tin_model_loaders.h"
#include "geo2/grids/tin/tin_operations.h"

#include <exception>

namespace Vek::engine
{
namespace
{
class Geo2TinSurface : public Vek::classicgeo::TinSurface
{
public:
    explicit Geo2TinSurface(const geo2::tin_shift& network) : m_network(network) {}

    int TriangleCount() const override { return static_cast<int>(m_network.network().triangles.size()); }

    std::optional<double> HeightAt(double x, double y) override
    {
        double height = 0.0;
        if (Locate(x, y) && m_network.plane_value(x, y, height))
            return height;
        return std::nullopt;
    }

    int TriangleAt(double x, double y) override { return Locate(x, y) ? m_network.current_triangle() : -1; }

private:
    bool Locate(double x, double y)
    {
        geo2::point3 at{x, y, 0.0};
        try
        {
            // A throw here counts as a miss, so callers see no height or -1 and never an exception
            // from the search.
            return m_network.prepare_at(at);
        }
        catch (const std::exception&)
        {
            return false;
        }
    }

    // A copy of the operation's network: locating a position moves its current triangle.
    geo2::tin_shift m_network;
};
} // namespace

std::unique_ptr<Vek::classicgeo::TinSurface> Geo2TinSurfaceLoader::Load(const std::string& path,
                                                                        const std::string& format) const
{
    try
    {
        std::unique_ptr<geo2::shift_tin> shift;
        if (format == "vgf")
        {
            geo2::vgf::vgf_loader().register_prototype();
            shift = std::make_unique<geo2::shift_vgf>();
        }
        else if (format == "pro")
        {
            geo2::pro::pro_loader().register_prototype();
            shift = std::make_unique<geo2::shift_pro>();
        }
        else
        {
            return nullptr;
        }
        shift->set_file(path);
        const std::unique_ptr<geo2::operation> operation = shift->create_operation();
        // The cast gives null for an operation of another kind, so a file that yields no TIN
        // heights is refused like an empty network.
        const auto* heights = dynamic_cast<const geo2::tin_height_operation*>(operation.get());
        if (!heights || !heights->network_shift().has_triangles())
            return nullptr;
        return std::make_unique<Geo2TinSurface>(heights->network_shift());
    }
    catch (const std::exception& e)
    {
        VLog::Log(VLog::Warning, "TIN model '%s' cannot be loaded: %s", path.c_str(), e.what());
        return nullptr;
    }
}

void InstallGeo2TinSurfaces()
{
    // Static storage, because the loader is installed by address and must outlive this call.
    static const Geo2TinSurfaceLoader loader;
    Vek::classicgeo::SetTinSurfaceLoader(&loader);
}
} // namespace Vek::engine
