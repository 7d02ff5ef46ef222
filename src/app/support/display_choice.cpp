#include "support/display_choice.h"

#include <exception>

#include "providers/database_client.h"
#include "store/preferences.h"

namespace tarnel::app {

bool displayChoice(const std::string& key, bool fallback) {
    try {
        const auto value = store::Preferences(appDataPaths().preferencesFile).getString(key);
        if (!value) return fallback;
        if (*value == "1") return true;
        if (*value == "0") return false;
    } catch (const std::exception&) {
        // The data folder cannot be found: the default it is.
    }
    return fallback;
}

void setDisplayChoice(const std::string& key, bool on) {
    try {
        store::Preferences(appDataPaths().preferencesFile).setString(key, on ? "1" : "0");
    } catch (const std::exception&) {
        // Losing how a chart was last drawn is no reason to disturb the user.
    }
}

}  // namespace tarnel::app
