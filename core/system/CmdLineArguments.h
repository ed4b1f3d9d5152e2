// The --name="value" argument text through which the suite's programs hand parameters to the programs they
// start.
#pragma once

#include <cstdint>
#include <map>
#include <string>

enum eCmdLineParamKey : int32_t
{
    eCmdLineMode = 0,
    eCmdLineDatabase = 1,
    eCmdLineProjectSettings = 2,
    eCmdLineExportFormat = 3,
};

// Every value in double quotes, items separated by one blank. Throws std::invalid_argument (and leaves out
// empty) when a name or value holds a double quote, which the reader could not take back.
void FormatCmdLineArguments(std::string& out, const std::map<std::string, std::string>& arguments);
void FormatCmdLineParams(std::string& out, const std::map<eCmdLineParamKey, std::string>& params);

// Never throws: reading stops quietly at the first incomplete item.
void ParseCmdLineArguments(std::map<std::string, std::string>& out, const std::string& text);
// Sets the keys found in the text; other entries of out stay.
void ParseCmdLineParams(std::map<eCmdLineParamKey, std::string>& out, const std::string& text);

eCmdLineParamKey CmdLineParamKeyFromName(const std::string& name);
