// Plain C-stream helpers of TDR files: 64-bit seek and tell, byte-order-aware reads and writes, the
// temporary folder and unique temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

int tdr_fseek64(FILE* stream, int64_t offset, int origin);
int64_t tdr_ftell64(FILE* stream);
FILE* tdr_fopen(const std::u16string& path, const std::string& mode);
// Mode 1 as stored, mode 0 with the bytes of every element reversed; any other mode does nothing and
// gives 0. Returns the element count.
size_t tdr_fread(void* buffer, size_t element_size, size_t count, FILE* stream, int byte_order);
size_t tdr_fwrite(const void* buffer, size_t element_size, size_t count, FILE* stream, int byte_order);
// Elements of fewer than 2 or more than 64 bytes are left alone.
void tdr_swap_bytes(void* buffer, size_t element_size, size_t count);
// The value of the first set variable of ZAVTMP, TMP, TEMP and TMPDIR.
std::optional<std::string> tdr_temp_variable();
// Creates a new empty file with a unique name beginning with prefix in the temporary folder and returns
// its path; empty when none could be created.
std::string tdr_temp_file_name(const std::string& prefix);
// Null sorts first; otherwise a comparison that ignores case.
int tdr_stricmp(const char* a, const char* b);
