// talven --check: reads the configuration as a run would and reports what a run would meet,
// changing nothing on disk.
#pragma once

#include <string>

namespace driver {

enum class CheckOutput {
    Text, // a report for a person
    Json, // one JSON object with the same content
};

// Reports on the configuration file `configurationFile`; `programPath` gives the LOG_FILE
// default. Returns 0 when a run would reach its end, 1 when it would end with a fatal error.
int checkConfiguration(const std::string& configurationFile, const std::string& programPath,
                       CheckOutput output);

} // namespace driver
