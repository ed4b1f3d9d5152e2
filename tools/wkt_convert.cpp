// vek_wkt_convert: converts points read from standard input from one WKT coordinate system to another.
#include "tools/convert/WktConvertProgram.h"

#include <unistd.h>

int main(int argc, char** argv)
{
    return Vek::tools::RunWktConvert(argc, argv, STDIN_FILENO, STDOUT_FILENO);
}
