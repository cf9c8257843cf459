// The --dump file: the final state of every loaded object as JSON.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class Engine;

// Keys in the documented order, so dumps diff well.
nlohmann::ordered_json dumpState(Engine& engine);
bool writeStateDump(Engine& engine, const std::string& path);
