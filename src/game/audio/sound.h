#pragma once

// Every sound of the game: the effects, then the two music loops.
enum class Sound {
  ButtonTap,
  RaceStart,
  RailWhoosh,
  RailClack,
  SwitchRefused,
  Nitro,
  Booster,
  WallBurst,
  Ram,
  RivalFall,
  PlayerFall,
  Finish,
  Win,
  Lose,
  Point,
  TitleMusic,
  RaceMusic,
  Count
};
