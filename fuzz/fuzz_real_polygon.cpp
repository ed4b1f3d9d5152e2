// Fuzz target of the real polygon's archive reader: a polygon read from the bytes writes itself back in a
// form that reads to the same points, and a failed read leaves the points as they were.
#include "cad/polygon/CRealPolygon.h"
#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
bool SamePoints(const CRealPolygon& a, const CRealPolygon& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (size_t i = 0; i < a.GetCount(); ++i)
        if (std::memcmp(&a.GetAt(i).x, &b.GetAt(i).x, sizeof(double)) != 0 ||
            std::memcmp(&a.GetAt(i).y, &b.GetAt(i).y, sizeof(double)) != 0 ||
            std::memcmp(&a.GetAt(i).z, &b.GetAt(i).z, sizeof(double)) != 0)
            return false;
    return true;
}
} // namespace

VEK_FUZZ_ENTRY(real_polygon)(const uint8_t* data, size_t size)
{
    Vek::byte_vector bytes(data, data + size);
    Vek::ByteVectorArchive archive(bytes);
    CRealPolygon polygon;
    polygon.AddPoint(1.0, 2.0, 3.0);
    const CRealPolygon before = polygon;
    try
    {
        polygon.serialize_from(archive);
    }
    catch (const Vek::IArchiveException& e)
    {
        if (e.code() != 7 || !SamePoints(polygon, before))
            __builtin_trap();
        return 0;
    }
    Vek::byte_vector written;
    Vek::ByteVectorArchive out(written);
    polygon.serialize_to(out, 0);
    Vek::ByteVectorArchive in(written);
    CRealPolygon again;
    again.serialize_from(in);
    if (!SamePoints(polygon, again))
        __builtin_trap();
    return 0;
}
