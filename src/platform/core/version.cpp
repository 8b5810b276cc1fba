// Placeholder until the engine layer lands.
namespace sr { int platformVersion() { return 1; } }
