#include "engine/dgn/dgn.h"

#include "core/system/ProgramFilePath.h"
#include "engine/dgn/dgn_module.h"
#include "engine/file/project_file.h"
#include "engine/store/failure.h"

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <vector>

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

// A DGN v7 file is a chain of elements, each a header word, a count of the words that follow and those
// words, up to the end mark 0xFFFF. GDAL stops quietly where a file ends; a file cut short is refused here
// with where it ends, so that a part of a drawing never passes for the whole.
bool whole(const std::string& path, std::string& error)
{
    const std::vector<uint8_t> bytes = load_file(path);
    std::size_t at = 0;
    for (int elements = 0;; ++elements)
    {
        if (at + 2 <= bytes.size() && bytes[at] == 0xFF && bytes[at + 1] == 0xFF)
            return true;
        const std::size_t end = at + 4 <= bytes.size()
                                    ? at + 4 + 2 * std::size_t{uint16_t(bytes[at + 2] | bytes[at + 3] << 8)}
                                    : 0;
        if (end == 0 || end > bytes.size())
        {
            error = "Could not read DGN file " + path + ": the file ends early, at byte " +
                    std::to_string(bytes.size()) +
                    (at == bytes.size() ? " without its end mark" : " inside an element") + ", after " +
                    std::to_string(elements) + " whole elements";
            return false;
        }
        at = end;
    }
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
    dxf::drawing read;
    if (!loaded().read(path.c_str(), &read, &error) || !whole(path, error))
        return false;
    d = std::move(read);
    return true;
}

bool write(const std::string& path, const dxf::drawing& d, std::string& error, std::string& notes)
{
    if (!available(error))
        return false;
    std::vector<uint8_t> bytes;
    if (!loaded().write(&d, &bytes, &error, &notes))
        return false;
    try
    {
        save_file(path, bytes);
    }
    catch (const failure& f)
    {
        error = write_refusal(f.system_error());
        return false;
    }
    return true;
}
} // namespace Vek::engine::dgn
