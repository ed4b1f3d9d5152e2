// Fixture files of the database tests as in-memory files, and the bytes of one block of a file image.
#pragma once

#include "database/blockfile/DatabaseBlockFile.h"
#include "platform/mfc/CMemFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace DbTest
{
using Bytes = std::vector<uint8_t>;

inline Bytes ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(VEK_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::unique_ptr<CMemFile> MemFile(const Bytes& bytes)
{
    auto file = std::make_unique<CMemFile>();
    if (!bytes.empty())
        file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file->SeekToBegin();
    return file;
}

inline Bytes Contents(const CMemFile& file)
{
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

template <class T> void Put(Bytes& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T> T Get(const Bytes& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The offset of the header of the first block of the type in a file image (walking the count), or npos.
inline size_t BlockOffset(const Bytes& file, int type)
{
    size_t at = 4;
    for (int32_t i = 0, n = Get<int32_t>(file, 0); i < n && at + 8 <= file.size(); ++i)
    {
        if (Get<int32_t>(file, at) == type)
            return at;
        at += 8 + Get<uint32_t>(file, at + 4);
    }
    return std::string::npos;
}

// Header and payload of the first block of the type.
inline Bytes BlockBytes(const Bytes& file, int type)
{
    const size_t at = BlockOffset(file, type);
    if (at == std::string::npos)
        return {};
    return Bytes(file.begin() + at, file.begin() + at + 8 + Get<uint32_t>(file, at + 4));
}

// A file image of the blocks, their count first.
inline Bytes FileOfBlocks(const std::vector<std::pair<int, Bytes>>& blocks)
{
    Bytes file(4);
    Put<int32_t>(file, 0, static_cast<int32_t>(blocks.size()));
    for (const auto& [type, payload] : blocks)
    {
        Bytes header(8);
        Put<int32_t>(header, 0, type);
        Put<int32_t>(header, 4, static_cast<int32_t>(payload.size()));
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), payload.begin(), payload.end());
    }
    return file;
}

// A file of one block holding the bytes written by write(file).
template <class Write> Bytes WrittenBlock(Write write)
{
    CMemFile file;
    write(file);
    return Contents(file);
}
} // namespace DbTest
