namespace sr { int gameVersion() { return 1; } }
