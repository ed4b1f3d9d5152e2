// Target files: the attribute-type table and the packed record of every target of a list, written for
// other programs; and a debugging export that keeps only the naming and motion attributes.
#pragma once

#include "obs/targets/CTarget.h"

#include <functional>
#include <string>
#include <vector>

namespace Vek::Target
{
// The caller's targets with the preparation it runs before an export.
struct TargetList
{
    std::vector<CTarget*> targets;
    std::function<void()> prepare;
};

class TargetFileWriter
{
public:
    explicit TargetFileWriter(TargetList& list) : m_list(list) {}

    // With refreshPosition, first sets every target's attribute 20000 to its (longitude, latitude). False
    // when the file could not be written whole.
    bool Write(const std::string& path, bool refreshPosition);
    bool Export(const std::string& path, bool refreshPosition);
    // Strips every attribute but 100, 101 and 103 to 108, prepares the list and writes the file, logging
    // the steps to logPath. False when the log or the file could not be written.
    bool DebugExport(const std::string& path, const std::string& logPath);

private:
    TargetList& m_list;
};

// The record of a target as a target file holds it: like the target block's, but with every attribute the
// table knows, texts whole.
std::vector<uint8_t> PackTargetFileRecord(const CTarget& target);
} // namespace Vek::Target
