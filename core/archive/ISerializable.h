// Base of every value that persists itself as a versioned byte string through an archive.
#pragma once

namespace Vek
{

class IArchive;

class ISerializable
{
public:
    virtual ~ISerializable() = default;

    // Writes a version number first and then the fields in their fixed order. Most classes write
    // their own version and ignore the argument; an owner may ask a nested member for its version.
    virtual void serialize_to(IArchive& archive, int version) const = 0;

    // Reads the version, rejects one it does not know with error 7, then reads the fields.
    virtual void serialize_from(IArchive& archive) = 0;

protected:
    ISerializable() = default;
    ISerializable(const ISerializable&) = default;
    ISerializable& operator=(const ISerializable&) = default;
};

} // namespace Vek
