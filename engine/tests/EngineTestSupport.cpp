/*
 * Gives engine tests a scoped context, a second process that holds a project, and a text dump of a
 * project. The dump walks layers, settings, images, attribute definitions and records in a fixed
 * order and appends everything to one string, so two projects can be compared as text. Each record
 * goes through dump_record, which reads the fields its type has and then its attributes. Output
 * variables start at zero and most call results are not checked, so a value that a call leaves
 * alone prints as 0 or as empty text.
 */
#include "engine/tests/EngineTestSupport.h"

#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace EngineTest
{
// The path is built from a compile-time source folder, so the tests need the source tree at run
// time.
std::string definitions_file()
{
    return std::string(VEK_SOURCE_DIR) + "/engine/data/LineDatabaseManager.adf";
}

Context::Context()
{
    // A constructor cannot use the ASSERT macros, which return a value, so a failure is recorded
    // and the test goes on.
    EXPECT_EQ(TM_ContextCreate(&m_handle), TM_OK);
}

Context::~Context()
{
    TM_ContextDestroy(m_handle);
}

Holder::Holder(const std::string& path, bool ownNetworkNamespace)
{
    // Two one-way pipes: the child answers on ready, the parent releases it on stop. Each side
    // closes the ends it does not use, because a read reports end of file only once every write
    // end is closed.
    int ready[2], stop[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(stop), 0);
    m_pid = ::fork();
    if (m_pid == 0)
    {
        ::close(ready[0]);
        ::close(stop[1]);
        int c = 0, lock = 0;
        // The order matters: the child enters its own network namespace before it creates the
        // context, so all that the engine does for the project happens inside it. The project
        // counts as held only when the read succeeds and reports no lock by another.
        const bool held = (!ownNetworkNamespace || ::unshare(CLONE_NEWNET) == 0) &&
                          TM_ContextCreate(&c) == TM_OK && TM_ReadProject(c, path.c_str(), &lock) == TM_OK &&
                          lock == TM_LOCK_NONE;
        const char answer = held ? 'y' : 'n';
        // _exit skips the exit handlers and the stdio buffers that fork copied from the test
        // process, so nothing is run or printed twice.
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(2);
        // The child blocks here. One byte from end(0) gives exit code 0; end of file, when the
        // write ends are gone, gives 3.
        char ignored;
        // Ends without closing anything when told, as a crash would.
        ::_exit(::read(stop[0], &ignored, 1) == 1 ? 0 : 3);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    m_stop = stop[1];
    char answer = 0;
    // Blocks until the child has opened the project or failed, so a test can rely on the hold once
    // the constructor returns. If the child dies first, the read returns 0 instead of hanging,
    // since the parent's write end is already closed.
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y') << "the child could not hold the project";
    ::close(ready[0]);
}

Holder::~Holder()
{
    // Does nothing when the test has already ended the child, because m_pid is then -1.
    end(SIGKILL);
    ::close(m_stop);
}

void Holder::end(int signal)
{
    // Also covers a failed fork. Passing -1 to kill would signal every process the user may
    // signal.
    if (m_pid <= 0)
        return;
    if (signal)
        ::kill(m_pid, signal);
    else
        EXPECT_EQ(::write(m_stop, "x", 1), 1);
    // Waiting reaps the child, so it has exited when end returns. The exit status is not checked.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // Makes a second call harmless: the system may give the old pid to another process.
    m_pid = -1;
}

int definition_index(int context, const std::string& name)
{
    // Stays 0 if the call sets nothing, so the loop is skipped and the answer is -1. Indexes start
    // at 0, the comparison is case-sensitive and the first match wins.
    int count = 0;
    TM_GetNumAttribDefs(context, &count);
    for (int i = 0; i < count; ++i)
    {
        char text[TM_ATTRIB_NAME_SIZE] = {};
        if (TM_AttribIndexName(context, i, text) == TM_OK && name == text)
            return i;
    }
    return -1;
}

namespace
{
std::string number(double value)
{
    char text[40];
    // 17 significant digits are enough to tell any two doubles apart, so 0.1 prints as
    // 0.10000000000000001. The longest result is 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void attributes(std::ostringstream& out, int context, int record)
{
    int count = 0;
    TM_GetNumAttribDefs(context, &count);
    for (int d = 0; d < count; ++d)
    {
        int has = 0;
        // A definition that the record does not carry, or that cannot be queried, leaves no trace
        // in the dump.
        if (TM_RecHasAttribute(context, d, record, &has) != TM_OK || !has)
            continue;
        // Zeroed anew for each definition, so bytes the call does not fill print as 0 and never
        // show a previous value. The return code is printed, then the first 64 bytes in hex
        // without padding: 10 gives "a." and 255 gives "ff.". A difference beyond byte 64 does not
        // show.
        std::vector<unsigned char> bytes(4096);
        out << " attr" << d << "=" << TM_GetAttribBuffer(context, d, record, 1, 4096, bytes.data()) << ":";
        for (int i = 0; i < 64; ++i)
            out << std::hex << static_cast<int>(bytes[i]) << std::dec << ".";
        char text[300] = {};
        // Both names are tried on each definition, and those that do not answer TM_OK are left
        // out.
        for (const char* name : {"comment1", "hyperlink"})
            if (TM_GetStringAttrib(context, d, name, record, 1, 300, text) == TM_OK)
                out << " " << name << "='" << text << "'";
    }
}
} // namespace

std::string dump_record(int context, int record)
{
    std::ostringstream out;
    int type = 0, layer = 0, colour = 0, info4 = 0, link = 0, info6 = 0, info7 = 0, flags = 0, count = 0;
    const int result =
        TM_GetRecInfo(context, record, &type, &layer, &colour, &info4, &link, &info6, &info7, &flags, &count);
    out << "record " << record << " result=" << result;
    // The failing result code is the whole line, as the fields hold nothing to print.
    if (result != TM_OK)
        return out.str();
    char name[81] = {};
    TM_GetRecName(context, record, 81, name);
    out << " type=" << type << " layer=" << layer << " colour=" << colour << " info=" << info4 << "," << link
        << "," << info6 << "," << info7 << " flags=" << flags << " count=" << count << " name='" << name
        << "'";
    if (type == 1)
    {
        int pointNumber = 0;
        double x = 0, y = 0, z = 0;
        // Coordinates are stored by point number, so the record is translated to its number first.
        TM_PtRec2PtNum(context, record, &pointNumber);
        TM_GetPtXyz(context, pointNumber, &x, &y, &z);
        out << " pt=" << pointNumber << " xyz=" << number(x) << "," << number(y) << "," << number(z);
    }
    if (type == 3 || type == 5)
    {
        int value = 0;
        double station = 0, elevation = 0;
        TM_PlineGetHeader(context, record, &value, &station, &elevation);
        out << " header=" << value << "," << number(station) << "," << number(elevation);
        // Positions within a record count from 1 to count inclusive. Type 3 gives coordinates for
        // each position, type 5 an integer entry.
        for (int i = 1; i <= count; ++i)
        {
            if (type == 3)
            {
                double x = 0, y = 0;
                TM_PlineGetCp(context, record, i, &x, &y);
                out << " cp=" << number(x) << "," << number(y);
            }
            else
            {
                int entry = 0;
                TM_GetSetPoint(context, record, i, &entry);
                out << " e=" << entry;
            }
        }
    }
    if (type == 4)
    {
        int ints[4] = {};
        double reals[7] = {};
        // One character more than the limit leaves room for the terminating zero.
        char text[TM_TEXT_LIMIT + 1] = {};
        TM_GetTextRec(context, record, sizeof text, &ints[0], &ints[1], &ints[2], &ints[3], &reals[0],
                      &reals[1], &reals[2], &reals[3], &reals[4], &reals[5], &reals[6], text);
        out << " text='" << text << "'";
        for (int v : ints)
            out << " " << v;
        for (double v : reals)
            out << " " << number(v);
    }
    if (type == 10)
    {
        char block[TM_BLOCK_NAME_SIZE] = {};
        int v1 = 0, v2 = 0;
        double reals[7] = {};
        TM_GetBlockInsert(context, record, block, &v1, &v2, &reals[0], &reals[1], &reals[2], &reals[3],
                          &reals[4], &reals[5], &reals[6]);
        out << " block='" << block << "' " << v1 << " " << v2;
        for (double v : reals)
            out << " " << number(v);
    }
    // Runs for every record type, including those without a branch above.
    attributes(out, context, record);
    return out.str();
}

std::string dump_project(int context)
{
    std::ostringstream out;
    int layers = 0;
    TM_NumLayers(context, &layers);
    // Layers, images and attribute definitions count from 0, unlike records.
    for (int i = 0; i < layers; ++i)
    {
        char name[17] = {};
        double d1 = 0, d2 = 0;
        int v[9] = {};
        TM_GetLayerName(context, i, name);
        TM_GetLayerInfo(context, i, &d1, &d2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
        out << "layer " << i << " '" << name << "' " << number(d1) << " " << number(d2);
        for (int x : v)
            out << " " << x;
        out << "\n";
    }
    int on = 0, isolated = 0;
    TM_GetLayerIsolate(context, &on, &isolated);
    out << "isolate " << on << " " << isolated << "\n";
    double factor = 0, u2 = 0, u3 = 0;
    int code = 0, u5 = 0, u6 = 0;
    char texts[6][TM_UNIT_TEXT_SIZE] = {};
    TM_GetUnitSettings(context, &factor, &u2, &u3, &code, &u5, &u6, texts[0], texts[1], texts[2], texts[3],
                       texts[4], texts[5]);
    out << "units " << number(factor) << " " << number(u2) << " " << number(u3) << " " << code << " " << u5
        << " " << u6;
    for (const auto& t : texts)
        out << " '" << t << "'";
    out << "\n";
    for (int view = 0; view < 5; ++view)
    {
        double dx = 0, dy = 0, x0 = 0, y0 = 0;
        int gon = 0, g1 = 0, g2 = 0;
        TM_GetGridSettings(context, view, &dx, &dy, &x0, &y0, &gon, &g1, &g2);
        out << "grid " << view << " " << number(dx) << " " << number(dy) << " " << number(x0) << " "
            << number(y0) << " " << gon << " " << g1 << " " << g2 << "\n";
    }
    double display = 0;
    int d[14] = {};
    TM_GetDisplaySettings(context, &display, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &d[8],
                          &d[9], &d[10], &d[11], &d[12], &d[13]);
    out << "display " << number(display);
    for (int x : d)
        out << " " << x;
    out << "\n";
    int images = 0;
    TM_NumImages(context, &images);
    for (int i = 0; i < images; ++i)
    {
        double a = 0, b = 0, c = 0, e = 0;
        int value = 0, view = 0;
        char name[256] = {};
        TM_GetImageInfo(context, i, &a, &b, &c, &e, &value, &view, name);
        out << "image " << i << " " << number(a) << " " << number(b) << " " << number(c) << " " << number(e)
            << " " << value << " " << view << " '" << name << "'\n";
    }
    // Lists the names behind the attr numbers that the record lines print.
    int definitions = 0;
    TM_GetNumAttribDefs(context, &definitions);
    for (int i = 0; i < definitions; ++i)
    {
        char name[TM_ATTRIB_NAME_SIZE] = {};
        TM_AttribIndexName(context, i, name);
        out << "definition " << i << " '" << name << "'\n";
    }
    int records = 0;
    TM_GetObjectCount(context, &records);
    // Record numbers run from 1 to the count inclusive. One that cannot be read still gets its
    // line with the result code, so the lines stay aligned with the numbers.
    for (int r = 1; r <= records; ++r)
        out << dump_record(context, r) << "\n";
    return out.str();
}
} // namespace EngineTest
