/*
 * Fills a type registry with component types, pairing each C++ class with the text name it goes
 * by. The body is a flat list without conditions, and nothing is kept here: the registry passed in
 * holds the result. A game type needs both its header above and an entry below; with the header
 * alone the program still compiles, but the type gets no entry from here. The names are string
 * literals written by hand, so renaming a class does not rename its entry.
 */
#include "game/game_components.h"

#include "game/analytics/analytics_manager.h"
#include "game/audio/audio_director.h"
#include "game/core/debug_tools.h"
#include "game/core/game_starter.h"
#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/core/player_manager.h"
#include "game/core/progress_keeper.h"
#include "game/hud/daily_race_result.h"
#include "game/hud/end_panel_level_text.h"
#include "game/hud/player_ui.h"
#include "game/hud/position_system.h"
#include "game/hud/progress_bar_manager.h"
#include "game/hud/race_result_panel.h"
#include "game/hud/race_rewards.h"
#include "game/hud/rival_markers.h"
#include "game/hud/score_manager.h"
#include "game/input/swipe_detector.h"
#include "game/input/swipe_logger.h"
#include "game/levels/level_difficulty.h"
#include "game/pooling/object_pooler.h"
#include "game/pooling/spawn_manager.h"
#include "game/pooling/spawner.h"
#include "game/progressbars/example_stage_bar.h"
#include "game/progressbars/go_line_progress_bar.h"
#include "game/progressbars/stage_controller.h"
#include "game/racer/brick_explosion.h"
#include "game/racer/camera_controller.h"
#include "game/racer/clear_view.h"
#include "game/racer/enemy_activation.h"
#include "game/racer/nitro.h"
#include "game/racer/player_animation.h"
#include "game/racer/speed_booster.h"
#include "game/racer/stickman_collision.h"
#include "game/racer/stickman_events.h"
#include "game/racer/stickman_modificator.h"
#include "game/racer/stickman_movement.h"
#include "game/racer/train_camera.h"
#include "game/racer/wall.h"
#include "game/rails/main_projector.h"
#include "game/rails/player_railway_switcher.h"
#include "game/rails/railways_manager.h"
#include "game/records/ghost_keeper.h"
#include "game/records/ghost_rider.h"
#include "game/records/level_map.h"
#include "game/records/look_shop.h"
#include "game/records/record_banner.h"
#include "game/records/records_keeper.h"
#include "game/records/title_records.h"
#include "game/rivals/enemy_activation_trigger.h"
#include "game/rivals/enemy_ai.h"
#include "game/rivals/enemy_animation.h"
#include "game/rivals/enemy_animation_events.h"
#include "game/rivals/enemy_railway_switcher.h"
#include "game/rivals/obstacle_checker.h"
#include "game/rivals/rail_lookout.h"
#include "game/teaching/lesson_hint.h"
#include "game/teaching/track_lessons.h"
#include "game/ui/effects_holder.h"
#include "game/ui/event_triggers.h"
#include "game/ui/generated_level_loader.h"
#include "game/ui/hidden_under_panel.h"
#include "game/ui/pause_menu.h"
#include "game/ui/play_modes_menu.h"
#include "game/ui/setting_toggle.h"
#include "game/ui/settings_panel.h"
#include "game/ui/stimulation_text.h"
#include "game/ui/ui_animation_manager.h"
#include "game/ui/ui_manager.h"
#include "game/widgets/damage_text.h"
#include "game/widgets/directional_indicator_arc.h"
#include "game/widgets/directional_indicator_slider.h"
#include "game/widgets/health_bars_controller.h"
#include "game/widgets/health_target.h"
#include "game/widgets/line_bars_controller.h"
#include "game/widgets/oak_health_bar.h"
#include "game/widgets/oak_tree.h"
#include "game/widgets/pine_health_bar.h"
#include "game/widgets/pine_tree.h"
#include "game/widgets/simple_rot.h"
#include "game/widgets/text_control.h"
#include "game/widgets/tree_chopper.h"
#include "game/widgets/url_button.h"
#include "game/widgets/widgets_demo_controller.h"
#include "platform/modules/platform_modules.h"
#include "platform/scene/field_codecs.h"

// The template argument and the string are checked differently: a misspelled class stops the
// build, while a misspelled string compiles and registers the type under the wrong name. Compare
// the two by eye when adding or renaming an entry.
void RegisterGameComponents(sr::TypeRegistry& registry) {
  sr::RegisterPlatformModules(registry);
  registry.RegisterComponent<AnalyticsManager>("AnalyticsManager");
  registry.RegisterComponent<AudioDirector>("AudioDirector");
  registry.RegisterComponent<DebugTools>("DebugTools");
  registry.RegisterComponent<GhostKeeper>("GhostKeeper");
  registry.RegisterComponent<GhostRider>("GhostRider");
  registry.RegisterComponent<LevelMap>("LevelMap");
  registry.RegisterComponent<LookShop>("LookShop");
  registry.RegisterComponent<RecordBanner>("RecordBanner");
  registry.RegisterComponent<RecordsKeeper>("RecordsKeeper");
  registry.RegisterComponent<TitleRecords>("TitleRecords");
  registry.RegisterComponent<GameStarter>("GameStarter");
  // ProgressKeeper takes the current level and the level count from this component when a win is
  // signalled. If no instance is found it returns at once, and the win is not stored.
  registry.RegisterComponent<LevelManager>("LevelManager");
  // The signal hub that ProgressKeeper, DailyRaceResult, EndPanelLevelText and RaceResultPanel
  // subscribe to in OnEnable. Each tests Instance() for null and then carries on without
  // subscribing, so a hub that cannot be found at that moment leaves them deaf to its signals with
  // no retry in that call.
  registry.RegisterComponent<Observer>("Observer");
  // This name is also held in PlayerManager::kClassName, which Singleton::Instance puts into the
  // error it logs when no instance is found. The two literals are independent, so a rename has to
  // touch both. The same goes for PositionSystem.
  registry.RegisterComponent<PlayerManager>("PlayerManager");
  // Its one reflected field, `celebration`, may stay empty: the win is still stored and the cheer
  // still raised, and only the banner is left out.
  registry.RegisterComponent<ProgressKeeper>("ProgressKeeper");
  // Its levelText is private, yet can be bound: Reflect is a static member of the class and so may
  // take the field's address.
  registry.RegisterComponent<EndPanelLevelText>("EndPanelLevelText");
  // Acts only when the race starts in the scene whose build index is DailyRace::kScene. In other
  // scenes its start time stays at -1, and a win passes without a result.
  registry.RegisterComponent<DailyRaceResult>("DailyRaceResult");
  registry.RegisterComponent<PlayerUI>("PlayerUI");
  // RaceResultPanel asks this component for the player's place at the win. With none in the scene
  // the place becomes 0, which means no points, no stars and the headline as the scene wrote it.
  registry.RegisterComponent<PositionSystem>("PositionSystem");
  registry.RegisterComponent<ProgressBarManager>("ProgressBarManager");
  registry.RegisterComponent<RaceResultPanel>("RaceResultPanel");
  // Its Reflect body is empty, so it offers no fields to set by name. It finds the racers itself
  // in Start and learns of pick-ups through OnTriggerEnter.
  registry.RegisterComponent<RaceRewards>("RaceRewards");
  registry.RegisterComponent<RivalMarkers>("RivalMarkers");
  // RaceResultPanel looks this one up with FindFirst each time it shows a result, and prints a
  // score of 0 when there is none.
  registry.RegisterComponent<ScoreManager>("ScoreManager");
  registry.RegisterComponent<LessonHint>("LessonHint");
  registry.RegisterComponent<TrackLessons>("TrackLessons");
  registry.RegisterComponent<SwipeDetector>("SwipeDetector");
  registry.RegisterComponent<SwipeLogger>("SwipeLogger");
  registry.RegisterComponent<LevelDifficulty>("LevelDifficulty");
  registry.RegisterComponent<ObjectPooler>("ObjectPooler");
  registry.RegisterComponent<SpawnManager>("SpawnManager");
  registry.RegisterComponent<Spawner>("Spawner");
  registry.RegisterComponent<ExampleStageBar>("ExampleStageBar");
  registry.RegisterComponent<GOLineProgressBar>("GOLineProgressBar");
  registry.RegisterComponent<StageController>("StageController");
  registry.RegisterComponent<BrickExplosion>("BrickExplosion");
  registry.RegisterComponent<CameraController>("CameraController");
  registry.RegisterComponent<ClearView>("ClearView");
  registry.RegisterComponent<EnemyActivation>("EnemyActivation");
  // RaceRewards recognises a pick-up by looking for this class on the touched entity, and looks
  // for it before SpeedBooster. An entity carrying both therefore pays only the Nitro points.
  registry.RegisterComponent<Nitro>("Nitro");
  registry.RegisterComponent<PlayerAnimation>("PlayerAnimation");
  registry.RegisterComponent<SpeedBooster>("SpeedBooster");
  registry.RegisterComponent<StickmanCollision>("StickmanCollision");
  // RaceRewards::Start gathers the components of this type once and subscribes to the hits of
  // those that are not the player's. A racer added after that Start is not among them and earns no
  // knock-down points.
  registry.RegisterComponent<StickmanEvents>("StickmanEvents");
  registry.RegisterComponent<StickmanModificator>("StickmanModificator");
  registry.RegisterComponent<StickmanMovement>("StickmanMovement");
  registry.RegisterComponent<TrainCamera>("TrainCamera");
  registry.RegisterComponent<Wall>("Wall");
  registry.RegisterComponent<MainProjector>("MainProjector");
  registry.RegisterComponent<PlayerRailwaySwitcher>("PlayerRailwaySwitcher");
  registry.RegisterComponent<RailwaysManager>("RailwaysManager");
  registry.RegisterComponent<EnemyActivationTrigger>("EnemyActivationTrigger");
  registry.RegisterComponent<EnemyAI>("EnemyAI");
  registry.RegisterComponent<EnemyAnimation>("EnemyAnimation");
  registry.RegisterComponent<EnemyAnimationEvents>("EnemyAnimationEvents");
  registry.RegisterComponent<EnemyRailwaySwitcher>("EnemyRailwaySwitcher");
  registry.RegisterComponent<ObstacleChecker>("ObstacleChecker");
  registry.RegisterComponent<RailLookout>("RailLookout");
  registry.RegisterComponent<EffectsHolder>("EffectsHolder");
  registry.RegisterComponent<EventTriggers>("EventTriggers");
  registry.RegisterComponent<StimulationText>("StimulationText");
  registry.RegisterComponent<UIAnimationManager>("UIAnimationManager");
  registry.RegisterComponent<UIManager>("UIManager");
  registry.RegisterComponent<DamageText>("DamageText");
  // The underscore is part of the class name and is repeated in the string, here and in the entry
  // below.
  registry.RegisterComponent<DirectionalIndicator_Arc>("DirectionalIndicator_Arc");
  registry.RegisterComponent<DirectionalIndicator_Slider>("DirectionalIndicator_Slider");
  registry.RegisterComponent<HealthBarsController>("HealthBarsController");
  registry.RegisterComponent<HealthTarget>("HealthTarget");
  registry.RegisterComponent<LineBarsController>("LineBarsController");
  registry.RegisterComponent<OakHealthBar>("OakHealthBar");
  registry.RegisterComponent<OakTree>("OakTree");
  registry.RegisterComponent<PineHealthBar>("PineHealthBar");
  registry.RegisterComponent<PineTree>("PineTree");
  registry.RegisterComponent<SimpleRot>("SimpleRot");
  registry.RegisterComponent<TextControl>("TextControl");
  registry.RegisterComponent<TreeChopper>("TreeChopper");
  registry.RegisterComponent<URLButton>("URLButton");
  registry.RegisterComponent<WidgetsDemoController>("WidgetsDemoController");
  registry.RegisterComponent<PauseMenu>("PauseMenu");
  registry.RegisterComponent<SettingToggle>("SettingToggle");
  registry.RegisterComponent<SettingsPanel>("SettingsPanel");
  registry.RegisterComponent<HiddenUnderPanel>("HiddenUnderPanel");
  registry.RegisterComponent<PlayModesMenu>("PlayModesMenu");
  // No entry in this function reads another back, and no result is checked. A further component
  // takes one more line of this form, with its header included above.
  registry.RegisterComponent<GeneratedLevelLoader>("GeneratedLevelLoader");
}
