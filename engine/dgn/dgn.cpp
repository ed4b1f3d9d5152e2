#include "engine/dgn/dgn.h"

#include "core/system/ProgramFilePath.h"
#include "engine/dgn/dgn_module.h"

#include <dlfcn.h>

namespace Vek::engine::dgn
{
namespace
{
struct module
{
    vek_dgn_read_function read = nullptr;
    vek_dgn_write_function write = nullptr;
    std::string error;
};

// Loaded once and never unloaded: GDAL keeps process-wide state that must outlive every call.
const module& loaded()
{
    static const module m = []
    {
        module m;
        const std::string path = GetProgramFilePath(kModuleName, kModuleFolder).GetString();
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
        {
            const char* cause = dlerror();
            m.error = "DGN files cannot be exchanged: the DGN module " + path + " could not be loaded" +
                      (cause ? std::string(": ") + cause : std::string());
            return m;
        }
        m.read = reinterpret_cast<vek_dgn_read_function>(dlsym(handle, kReadFunction));
        m.write = reinterpret_cast<vek_dgn_write_function>(dlsym(handle, kWriteFunction));
        if (!m.read || !m.write)
            m.error = "DGN files cannot be exchanged: the DGN module " + path + " is not this program's";
        return m;
    }();
    return m;
}
} // namespace

bool available(std::string& error)
{
    error = loaded().error;
    return error.empty();
}

bool read(const std::string& path, dxf::drawing& d, std::string& error)
{
    if (!available(error))
        return false;
    return loaded().read(path.c_str(), &d, &error);
}

bool write(const std::string& path, const dxf::drawing& d, std::string& error, std::string& notes)
{
    if (!available(error))
        return false;
    return loaded().write(path.c_str(), &d, &error, &notes);
}
} // namespace Vek::engine::dgn
