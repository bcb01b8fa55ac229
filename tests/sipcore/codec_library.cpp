// A tiny shared library standing in for a downloaded codec.
extern "C" int brevane_test_codec_version() { return 1; }
