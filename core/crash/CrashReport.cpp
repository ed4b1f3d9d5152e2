// The sections of the crash log; everything here is signal-safe.
#include "core/crash/CrashHandler.h"
#include "core/crash/CrashLogWriter.h"
#include "core/crash/CrashState.h"
#include "platform/win32/DebugOutput.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unwind.h>

namespace
{
constexpr size_t kStackBytes = 12 * 1024;
constexpr uint64_t kUserAddressSpace = 1ull << 47;

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Copies count bytes from address; false (instead of a fault) when they are not all readable. The system
// call is made directly so that no instrumented wrapper of write() inspects the bytes first.
bool SafeRead(uintptr_t address, void* target, size_t count)
{
    const int* probe = g_crashPrepared.probe;
    if (probe[1] < 0 || syscall(SYS_write, probe[1], address, count) != static_cast<long>(count))
        return false;
    return read(probe[0], target, count) == static_cast<ssize_t>(count);
}

struct ExceptionText
{
    int signal;
    int code; // 0: any code
    const char* text;
};

constexpr ExceptionText kExceptionTexts[] = {
    {SIGSEGV, 0, "an Access Violation"},
    {SIGBUS, BUS_ADRALN, "a Datatype Misalignment"},
    {SIGBUS, 0, "an In Page Error"},
    {SIGILL, ILL_PRVOPC, "a Privileged Instruction"},
    {SIGILL, ILL_PRVREG, "a Privileged Instruction"},
    {SIGILL, 0, "an Illegal Instruction"},
    {SIGFPE, FPE_INTDIV, "an Integer Divide by Zero"},
    {SIGFPE, FPE_INTOVF, "an Integer Overflow"},
    {SIGFPE, FPE_FLTDIV, "a Float Divide by Zero"},
    {SIGFPE, FPE_FLTOVF, "a Float Overflow"},
    {SIGFPE, FPE_FLTUND, "a Float Underflow"},
    {SIGFPE, FPE_FLTRES, "a Float Inexact Result"},
    {SIGFPE, FPE_FLTINV, "a Float Invalid Operation"},
    {SIGFPE, FPE_FLTSUB, "a Array Bounds Exceeded"},
    {SIGTRAP, 0, "a Breakpoint"},
    {SIGABRT, 0, "an Abort"},
    {0, 0, "an Unhandled C++ Exception"},
};

bool IsStackOverflow(int signal, const siginfo_t* info, const ucontext_t* context)
{
    if (signal != SIGSEGV || !info || !context)
        return false;
    const uintptr_t fault = reinterpret_cast<uintptr_t>(info->si_addr);
    const uintptr_t stack = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
    return fault < stack + 4096 && stack - fault < 64 * 1024;
}

const char* TextOf(int signal, const siginfo_t* info, const ucontext_t* context)
{
    if (IsStackOverflow(signal, info, context))
        return "a Stack Overflow";
    const int code = info ? info->si_code : 0;
    for (const ExceptionText& entry : kExceptionTexts)
        if (entry.signal == signal && (entry.code == 0 || entry.code == code))
            return entry.text;
    return "an Unknown exception type";
}

struct ModuleSearch
{
    uintptr_t address;
    const char* name;
};

const char* ModulePath(const dl_phdr_info* module)
{
    return module->dlpi_name && *module->dlpi_name ? module->dlpi_name : g_crashPrepared.programPath;
}

// The file name of the module that holds the address, "Unknown" when none does.
const char* ModuleOf(uintptr_t address)
{
    ModuleSearch search{address, "Unknown"};
    dl_iterate_phdr(
        [](dl_phdr_info* module, size_t, void* data)
        {
            auto* search = static_cast<ModuleSearch*>(data);
            for (int i = 0; i < module->dlpi_phnum; ++i)
            {
                const ElfW(Phdr)& header = module->dlpi_phdr[i];
                const uintptr_t start = module->dlpi_addr + header.p_vaddr;
                if (header.p_type == PT_LOAD && search->address >= start &&
                    search->address < start + header.p_memsz)
                {
                    search->name = BaseName(ModulePath(module));
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.name;
}

// The kB value of a "Name:   123 kB" line of a /proc file, 0 when missing.
uint64_t KilobytesOf(const char* text, const char* name)
{
    const char* found = std::strstr(text, name);
    if (!found)
        return 0;
    found += std::strlen(name);
    while (*found == ' ' || *found == '\t')
        ++found;
    uint64_t value = 0;
    for (; *found >= '0' && *found <= '9'; ++found)
        value = value * 10 + static_cast<uint64_t>(*found - '0');
    return value;
}

// The whole of a small /proc file, zero-terminated.
void ReadProcFile(const char* path, char* text, size_t room)
{
    text[0] = '\0';
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    size_t fill = 0;
    for (ssize_t got; fill + 1 < room && (got = read(fd, text + fill, room - 1 - fill)) > 0;)
        fill += static_cast<size_t>(got);
    text[fill] = '\0';
    close(fd);
}

uint64_t Megabytes(uint64_t bytes)
{
    return (bytes + 0xFFFFF) >> 20;
}

void WriteSystemSection(CCrashLogWriter& log)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    log.Text("Error occurred at ").DateTime(now.tv_sec, g_crashPrepared.utcOffsetSeconds).Text(".\r\n");
    log.Text(*g_crashPrepared.programPath ? g_crashPrepared.programPath : "Unknown").Text(" \r\n");
    log.Text("Operating system:  ").Text(g_crashPrepared.system).Text(".\r\n");
    log.Decimal(g_crashPrepared.processors)
        .Text(" processor(s), type ")
        .Text(g_crashPrepared.machine)
        .Text(".\r\n");

    char text[4096];
    ReadProcFile("/proc/meminfo", text, sizeof text);
    const uint64_t total = KilobytesOf(text, "MemTotal:") * 1024;
    const uint64_t available = KilobytesOf(text, "MemAvailable:") * 1024;
    const uint64_t swap = KilobytesOf(text, "SwapTotal:") * 1024;
    const uint64_t swapFree = KilobytesOf(text, "SwapFree:") * 1024;
    ReadProcFile("/proc/self/status", text, sizeof text);
    const uint64_t used = KilobytesOf(text, "VmSize:") * 1024;
    log.Decimal(total ? static_cast<int64_t>((total - available) * 100 / total) : 0)
        .Text("% memory in use.\r\n");
    const struct
    {
        uint64_t bytes;
        const char* text;
    } lines[] = {
        {total, " MBytes physical memory.\r\n"},
        {available, " MBytes physical memory free.\r\n"},
        {swap, " MBytes paging file.\r\n"},
        {swapFree, " MBytes paging file free.\r\n"},
        {kUserAddressSpace, " MBytes user address space.\r\n"},
        {kUserAddressSpace - used, " MBytes user address space free.\r\n"},
    };
    for (const auto& line : lines)
        log.Decimal(static_cast<int64_t>(Megabytes(line.bytes))).Text(line.text);
}

void WriteContext(CCrashLogWriter& log, const ucontext_t& context)
{
    const greg_t* r = context.uc_mcontext.gregs;
    const struct
    {
        const char* label;
        int index;
    } registers[] = {
        {"RDI:    0x", REG_RDI}, {"  RSI: 0x", REG_RSI},   {"  RAX:   0x", REG_RAX}, {"RBX:    0x", REG_RBX},
        {"  RCX: 0x", REG_RCX},  {"  RDX:   0x", REG_RDX}, {"RIP:    0x", REG_RIP},  {"  RBP: 0x", REG_RBP},
        {"  SegCs: 0x", -1},     {"EFlags: 0x", REG_EFL},  {"  RSP: 0x", REG_RSP},   {"  R8:    0x", REG_R8},
        {"R9:     0x", REG_R9},  {"  R10: 0x", REG_R10},   {"  R11:   0x", REG_R11}, {"R12:    0x", REG_R12},
        {"  R13: 0x", REG_R13},  {"  R14:   0x", REG_R14}, {"R15:    0x", REG_R15},
    };
    log.Text("\r\nContext:\r\n");
    int column = 0;
    for (const auto& entry : registers)
    {
        log.Text(entry.label);
        if (entry.index < 0)
            log.Hex(static_cast<uint64_t>(r[REG_CSGSFS]) & 0xFFFF, 4);
        else
            log.Hex(static_cast<uint64_t>(r[entry.index]), 16);
        if (++column == 3)
        {
            log.Text("\r\n");
            column = 0;
        }
    }
    log.Text("\r\n");

    log.Text("\r\nBytes at RIP:\r\n");
    const uintptr_t rip = static_cast<uintptr_t>(r[REG_RIP]);
    for (uintptr_t i = 0; i < 16; ++i)
    {
        unsigned char byte = 0;
        if (SafeRead(rip + i, &byte, 1))
            log.Hex(byte, 2).Text(" ");
        else
            log.Text("?? ");
    }
}

void WriteStack(CCrashLogWriter& log, uintptr_t stackPointer)
{
    log.Text("\r\n\r\nStack:\r\n");
    // The stack ends where its memory does, at most 12 KiB above the stack pointer.
    for (uintptr_t line = stackPointer; line + 4 <= stackPointer + kStackBytes; line += 16)
    {
        unsigned char bytes[16];
        size_t words = 0;
        while (words < 4 && line + words * 4 + 4 <= stackPointer + kStackBytes &&
               SafeRead(line + words * 4, bytes + words * 4, 4))
            ++words;
        if (words == 0)
            break;
        log.Text("0x").Hex(line, 16).Text(": ");
        for (size_t w = 0; w < words; ++w)
        {
            uint32_t word;
            std::memcpy(&word, bytes + w * 4, 4);
            log.Hex(word, 8).Text(" ");
        }
        for (size_t w = words; w < 4; ++w)
            log.Text("         ");
        for (size_t i = 0; i < words * 4; ++i)
        {
            const char c = static_cast<char>(bytes[i]);
            log.Text(bytes[i] >= 0x20 && bytes[i] <= 0x7E ? &c : ".", 1);
        }
        log.Text("\r\n");
        if (words < 4)
            break;
    }
    log.Text("\r\n");
}

struct Frames
{
    void** at;
    int room;
    int count; // -1 before the frame of BackTrace itself, which is left out
};

_Unwind_Reason_Code AddFrame(_Unwind_Context* context, void* argument)
{
    auto& frames = *static_cast<Frames*>(argument);
    if (frames.count >= frames.room)
        return _URC_END_OF_STACK;
    if (frames.count >= 0)
        frames.at[frames.count] = reinterpret_cast<void*>(_Unwind_GetIP(context));
    ++frames.count;
    return _URC_NO_REASON;
}

// The return addresses of the calling thread, walked by the unwinder the program carries: glibc's
// backtrace() would load the shared unwinder at its first call, which costs every start that installs the
// handler, or a crash that allocates while the heap may be broken.
__attribute__((noinline)) int BackTrace(void** at, int room)
{
    Frames frames{at, room, -1};
    _Unwind_Backtrace(AddFrame, &frames);
    return frames.count < 0 ? 0 : frames.count;
}

void WriteBackTrace(CCrashLogWriter& log, int fd)
{
    log.Text("Back-trace:\r\n");
    log.Flush();
    void* frames[64];
    const int count = BackTrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
}

// The GNU build id of a module in hexadecimal, or "none".
void WriteBuildId(CCrashLogWriter& log, const dl_phdr_info* module)
{
    for (int i = 0; i < module->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = module->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        uintptr_t note = module->dlpi_addr + header.p_vaddr;
        const uintptr_t end = note + header.p_memsz;
        while (note + sizeof(ElfW(Nhdr)) <= end)
        {
            const auto* entry = reinterpret_cast<const ElfW(Nhdr)*>(note);
            const uintptr_t name = note + sizeof(ElfW(Nhdr));
            const uintptr_t descriptor = name + ((entry->n_namesz + 3) & ~3u);
            if (entry->n_type == NT_GNU_BUILD_ID && entry->n_namesz == 4 &&
                std::memcmp(reinterpret_cast<const void*>(name), "GNU", 4) == 0)
            {
                const auto* bytes = reinterpret_cast<const unsigned char*>(descriptor);
                for (uint32_t b = 0; b < entry->n_descsz; ++b)
                    log.Hex(bytes[b], 2);
                return;
            }
            note = descriptor + ((entry->n_descsz + 3) & ~3u);
        }
    }
    log.Text("none");
}

struct ModuleList
{
    CCrashLogWriter* log;
    int number;
};

void WriteModules(CCrashLogWriter& log)
{
    log.Text("\r\n");
    ModuleList list{&log, 0};
    dl_iterate_phdr(
        [](dl_phdr_info* module, size_t, void* data)
        {
            auto* list = static_cast<ModuleList*>(data);
            CCrashLogWriter& log = *list->log;
            uintptr_t low = UINTPTR_MAX, high = 0;
            for (int i = 0; i < module->dlpi_phnum; ++i)
                if (const ElfW(Phdr)& header = module->dlpi_phdr[i]; header.p_type == PT_LOAD)
                {
                    low = std::min<uintptr_t>(low, header.p_vaddr);
                    high = std::max<uintptr_t>(high, header.p_vaddr + header.p_memsz);
                }
            if (high == 0)
                return 0;
            const char* path = ModulePath(module);
            struct stat info;
            const bool found = stat(path, &info) == 0;
            log.Text("Module ").Decimal(++list->number).Text("\r\n").Text(path).Text("\r\n");
            log.Text("Image Base: 0x")
                .Hex(module->dlpi_addr + low, 16)
                .Text("  Image Size: 0x")
                .Hex(high - low, 8);
            log.Text("\r\nBuild ID:   ");
            WriteBuildId(log, module);
            log.Text("\r\nFile Size:  ").DecimalLeft(found ? info.st_size : 0, 10).Text("  File Time:  ");
            if (found)
                log.DateTime(info.st_mtim.tv_sec, g_crashPrepared.utcOffsetSeconds);
            log.Text("\r\n\r\n");
            return 0;
        },
        &list);
}
} // namespace

bool WriteCrashLog(const char* path, int signal, const siginfo_t* info, const ucontext_t* context,
                   const char* caller)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_SYNC, 0644);
    if (fd < 0)
    {
        OutputDebugStringA("Error creating exception report\r\n");
        return false;
    }
    {
        CCrashLogWriter log(fd);
        const uintptr_t rip = context ? static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]) : 0;
        log.Text(*g_crashPrepared.programFile ? g_crashPrepared.programFile : "Unknown")
            .Text(" caused ")
            .Text(TextOf(signal, info, context))
            .Text(" (signal ")
            .Decimal(signal)
            .Text(", code ")
            .Decimal(info ? info->si_code : 0)
            .Text(") \r\nin module ")
            .Text(ModuleOf(rip))
            .Text(" at 0x")
            .Hex(rip, 16)
            .Text(".\r\n\r\n");
        log.Text("Exception handler called in ").Text(caller).Text(".\r\n");
        if (signal == 0)
            log.Text("Exception: ").Text(g_crashPrepared.exceptionText).Text("\r\n");
        WriteSystemSection(log);
        if (signal == SIGSEGV && info && context)
            log.Text(context->uc_mcontext.gregs[REG_ERR] & 2 ? "Write to" : "Read from")
                .Text(" location 0x")
                .Hex(reinterpret_cast<uintptr_t>(info->si_addr), 16)
                .Text(" caused an access violation.\r\n");
        if (context)
        {
            WriteContext(log, *context);
            WriteStack(log, static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]));
        }
        WriteBackTrace(log, fd);
        WriteModules(log);
        log.Text("\r\n===== [end of crash log] =====\r\n");
    }
    close(fd);
    return true;
}
