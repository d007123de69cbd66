// ParvelDesk's keys in the registry store as full key paths, made from the program key once.
#pragma once

#include <string>

#include "common/settings/options_store.h"
#include "platform/registry/registry_store.h"

inline const std::string kDeskProgramKeyPath = registry::UserKeyPath(COptionsStore::kProgramKey);
inline const std::string kDeskSettingsKey = kDeskProgramKeyPath + "\\Settings";
