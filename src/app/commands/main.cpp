#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/commands/app_commands.h"
#include "app/proving/generated_level_supply.h"
#include "app/session/command_line.h"
#include "app/session/game_session.h"
#include "game/game_components.h"
#include "platform/scene/type_registry.h"

int main(int argc, char** argv) {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  sr::GameSession::SetLevelSupplyMaker(&sr::AddGeneratedLevelSupply);
  // Past a file size limit a write should fail like on a full disk, through the "cannot write" paths,
  // instead of the signal ending the game.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  sr::CommandLine options;
  if (const sr::Status parsed = sr::ParseCommandLine(args, options); !parsed) {
    std::cerr << "stickrail: " << parsed.Message() << "\n\n" << sr::UsageText();
    return 2;
  }
  const int status = sr::RunGuarded([&] { return sr::RunApp(options); });
  // What a command prints is its result (an analytics dump, the reference page, the end line): lost on a
  // full disk, the run has failed.
  if (!std::cout.flush()) {
    std::cerr << "stickrail: cannot write the standard output\n";
    return 2;
  }
  return status;
}
