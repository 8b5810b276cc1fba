namespace sr { int appVersion() { return 1; } }
