// vek_dtm: makes a DTM of a survey's soundings with the CAD/DTM engine and answers heights, contours and
// a profile from it.
#include "tools/dtm/DtmProgram.h"

#include <unistd.h>

int main(int argc, char** argv)
{
    return Vek::tools::RunDtm(argc, argv, STDIN_FILENO, STDOUT_FILENO);
}
