// Fuzz target of the vgf model reader: the stream read as a model and as a single element; each either
// reads or raises one of the reader's errors.
#include "cad/model/elements.h"
#include "cad/vgf/vgf_reader.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

VEK_FUZZ_ENTRY(vgf_model)(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try
    {
        std::istringstream in(bytes);
        const Vek::cad::group model(in, 0, 0);
        (void)model.clone();
    }
    catch (const std::runtime_error&)
    {
    }
    catch (const std::logic_error&)
    {
    }
    try
    {
        std::istringstream in(bytes);
        (void)Vek::vgf::read_primitive(in);
    }
    catch (const std::runtime_error&)
    {
    }
    catch (const std::logic_error&)
    {
    }
    return 0;
}
