/*
 * Builds the whole target file in memory and writes it to disk in one go. The bytes start with a
 * table of attribute ids and type codes, then the target count, then an eight-byte lead and a
 * packed record for each target. Both exports run the list's preparation first and then go through
 * Write, which alone lays out the file. Refreshing and stripping change the caller's own targets,
 * not copies.
 */
#include "cad/target/TargetFileWriter.h"

#include "obs/targets/TargetPacker.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace Vek::Target
{
namespace
{
constexpr int32_t POSITION_ID = 20000;
constexpr std::array<int32_t, 8> DEBUG_KEPT{100, 101, 103, 104, 105, 106, 107, 108};

void RefreshPosition(CTarget& target)
{
    const AttributeValue position = std::pair<double, double>(target.x, target.y);
    if (!target.attributes.Has(POSITION_ID) || target.attributes.Get(POSITION_ID) != position)
        target.attributes.Set(POSITION_ID, position);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late disk error still shows in fail(), as does a file that
    // never opened.
    file.close();
    return !file.fail();
}
} // namespace

std::vector<uint8_t> PackTargetFileRecord(const CTarget& target)
{
    const PackedAttributes attributes = PackEveryTargetAttribute(target.attributes);
    // The fixed part is 4 bytes of id, 2 of kind and 2 of attribute count, hence the offset 8
    // below.
    std::vector<uint8_t> record(8 + attributes.bytes.size());
    PackedWriter writer(record);
    writer.WriteInt32(target.id);
    writer.WriteInt16(static_cast<uint16_t>(target.kind));
    writer.WriteInt16(static_cast<uint16_t>(attributes.count));
    std::copy(attributes.bytes.begin(), attributes.bytes.end(), record.begin() + 8);
    return record;
}

bool TargetFileWriter::Write(const std::string& path, bool refreshPosition)
{
    if (refreshPosition)
        for (CTarget* target : m_list.targets)
            RefreshPosition(*target);

    const std::map<int32_t, int>& types = target_attribute_types();
    // The buffer is sized before writing: with 3 types it is 4 + 12 + 4 = 20 bytes.
    std::vector<uint8_t> bytes(4 + 4 * types.size() + 4);
    PackedWriter writer(bytes);
    writer.WriteInt16(0);
    writer.WriteInt16(static_cast<uint16_t>(types.size()));
    for (const auto& [id, code] : types)
    {
        writer.WriteInt16(static_cast<uint16_t>(id));
        writer.WriteInt16(static_cast<uint16_t>(code));
    }
    writer.WriteInt32(static_cast<int32_t>(m_list.targets.size()));

    for (const CTarget* target : m_list.targets)
    {
        const std::vector<uint8_t> record = PackTargetFileRecord(*target);
        std::array<uint8_t, 8> lead{};
        PackedWriter leadWriter(lead);
        leadWriter.WriteInt32(target->id);
        // The size counts the record alone, without these 8 lead bytes.
        leadWriter.WriteInt32(static_cast<int32_t>(record.size()));
        bytes.insert(bytes.end(), lead.begin(), lead.end());
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return WriteFile(path, bytes);
}

bool TargetFileWriter::Export(const std::string& path, bool refreshPosition)
{
    // Preparation comes before Write so that the refreshed positions and the records include its
    // changes.
    if (m_list.prepare)
        m_list.prepare();
    return Write(path, refreshPosition);
}

bool TargetFileWriter::DebugExport(const std::string& path, const std::string& logPath)
{
    std::ofstream log(logPath, std::ios::trunc);
    log << "Writing to " << path << '\n';
    for (CTarget* target : m_list.targets)
    {
        // The ids are collected first so that nothing is removed while Values() is being walked.
        std::vector<int> stripped;
        for (const auto& [id, value] : target->attributes.Values())
            if (std::find(DEBUG_KEPT.begin(), DEBUG_KEPT.end(), id) == DEBUG_KEPT.end())
                stripped.push_back(id);
        for (int id : stripped)
            target->attributes.Remove(id);
    }
    if (m_list.prepare)
        m_list.prepare();
    log << "Start\n";
    // No refresh here: it would put back attribute 20000, which the loop above strips.
    const bool written = Write(path, false);
    log << "End\n";
    log.close();
    return written && !log.fail();
}
} // namespace Vek::Target
