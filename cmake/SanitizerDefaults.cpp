// The AddressSanitizer options every program of the sanitizer build starts with; ASAN_OPTIONS adds to them.

// Undefined behaviour traps (-fsanitize-undefined-trap-on-error): without the handler the trap ends the
// program with a bare "Illegal instruction", with it the report names the file, the line and the stack.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "handle_sigill=1";
}
