/*
 * Registers the game's component types, turns the arguments into options and returns RunApp's
 * result; arguments that fail to parse print the error with the usage text and exit with 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/app_commands.h"
#include "app/command_line.h"
#include "game/game_components.h"
#include "scene/type_registry.h"

int main(int argc, char** argv) {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  std::vector<std::string> args(argv + 1, argv + argc);
  sr::CommandLine options;
  std::string error;
  if (!sr::ParseCommandLine(args, options, error)) {
    std::cerr << "stickrail: " << error << "\n\n" << sr::UsageText();
    return 2;
  }
  return sr::RunApp(options);
}
