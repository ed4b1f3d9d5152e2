// Helpers of the engine tests: a context with a fresh project in a temporary folder, and the whole
// content of a project as text, read back through the TM_ calls only.
#pragma once

#include "engine/api/tm.h"
#include "engine/project/CTMNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <sys/types.h>
#include <vector>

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
// A child process that opens the project, holds it, says so through a pipe and waits for its end; in a
// network namespace of its own when asked (root only).
class Holder
{
public:
    explicit Holder(const std::string& path, bool ownNetworkNamespace = false);
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    pid_t pid() const { return m_pid; }
    // Ends the child: 0 lets it leave on its own, another value sends that signal.
    void end(int signal);

private:
    pid_t m_pid = -1;
    int m_stop = -1;
};
// Installed for one test: records every message and answers questions from its script (OK when it runs out).
class ScriptedNotifier : public CTMNotifier
{
public:
    explicit ScriptedNotifier(std::deque<bool> answers = {}) : m_answers(std::move(answers))
    {
        m_previous = SetDefault(this);
    }
    ~ScriptedNotifier() override { SetDefault(m_previous); }

    bool Notify(eKind kind, const CString& text) override
    {
        messages.push_back(text.str());
        if (kind != Question || m_answers.empty())
            return true;
        const bool answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::vector<std::string> messages;

private:
    std::deque<bool> m_answers;
    CTMNotifier* m_previous = nullptr;
};

} // namespace EngineTest
