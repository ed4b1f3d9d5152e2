#include "driver/DriverMain.h"

int main(int argc, char** argv)
{
    return Vek::driver::RunDriverProcess(argc, argv);
}
