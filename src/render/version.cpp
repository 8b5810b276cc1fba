namespace sr { int renderVersion() { return 1; } }
