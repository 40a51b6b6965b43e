// What the model publishes depends on the host program: the Driver Test host sees no barcode
// detection tag. Host detection is per process, so the host runs as a program of that name.

#include <cstdio>
#include <string>

#include "model_fixture.h"

namespace {

// The lines that scanhost prints for `tags` when it runs under `programName`.
int PublishedTagsUnder(const char* programName) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    const std::string program = std::string(folder) + programName;
    std::string scanhost = StagePath("scanhost.exe");
    for (char& c : scanhost) c = c == '/' ? '\\' : c;
    if (!CopyFileA(scanhost.c_str(), program.c_str(), FALSE)) return -1;
    std::string driver = kModelDriver;
    for (char& c : driver) c = c == '/' ? '\\' : c;
    const std::string command = "\"\"" + program + "\" --driver \"" + driver + "\" tags\"";
    FILE* output = _popen(command.c_str(), "r");
    int lines = -1;
    if (output) {
        lines = 0;
        char line[1024];
        while (std::fgets(line, sizeof line, output)) ++lines;
        if (_pclose(output) != 0) lines = -1;
    }
    DeleteFileA(program.c_str());
    return lines;
}

class HostDetection : public ModelDriverTest {
protected:
    VirtualScanner scanner;
};

TEST_F(HostDetection, TheDriverTestHostSeesOneTagFewer) {
    EXPECT_EQ(PublishedTagsUnder("plainhost.exe"), 89);
    EXPECT_EQ(PublishedTagsUnder("drvrtest.exe"), 88);
}

}  // namespace
