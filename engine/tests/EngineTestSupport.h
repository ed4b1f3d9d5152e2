// Helpers of the engine tests: a context with a fresh project in a temporary folder, and the whole
// content of a project as text, read back through the TM_ calls only.
#pragma once

#include "engine/api/tm.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace EngineTest
{
// The definition file that ships with the engine.
std::string definitions_file();

class Context
{
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    operator int() const { return m_handle; }

private:
    int m_handle = 0;
};

// Every layer, setting and record of the context's project, one line each, through the calls.
std::string dump_project(int context);
std::string dump_record(int context, int record);
// The index of an attribute definition by name, -1 when absent.
int definition_index(int context, const std::string& name);
} // namespace EngineTest
