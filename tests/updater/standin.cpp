// A stand-in for a trainer: adds "started <version>" (the first line of doc/ver.txt) to
// standin.mark in its working folder and, as a real trainer does once its window is shown,
// reports that version in doc/started.txt; then ends. With a file standin.silent in the folder
// it never reports, like a new trainer that cannot come up. Both files are written in binary
// mode, so their line ends are the same on every platform.

#include <fstream>
#include <string>

int main()
{
    std::string version;
    {
        std::ifstream in("doc/ver.txt");
        std::getline(in, version);
    }
    if (!version.empty() && version.back() == '\r')
        version.pop_back();
    std::ofstream("standin.mark", std::ios::app | std::ios::binary) << "started " << version << "\n";
    if (!std::ifstream("standin.silent"))
        std::ofstream("doc/started.txt", std::ios::binary) << version << "\r\n";
    return 0;
}
