// A stand-in for a new trainer version: leaves a mark in its working folder and ends.

#include <fstream>

int main()
{
    std::ofstream("standin.mark") << "new trainer started\n";
    return 0;
}
