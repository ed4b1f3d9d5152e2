// The AddressSanitizer options every program of the sanitizer build starts with; ASAN_OPTIONS adds to them.
// A program that needs others defines its own, which takes the place of this weak one and names these too.

// Undefined behaviour traps (-fsanitize-undefined-trap-on-error): without the handler the trap ends the
// program with a bare "Illegal instruction", with it the report names the file, the line and the stack.
extern "C" __attribute__((weak, used, visibility("default"))) const char* __asan_default_options()
{
    return "handle_sigill=1";
}
