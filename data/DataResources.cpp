// The resource sets of brevane_data are generated at build time (see CMakeLists.txt);
// this unit only gives the library a source of its own.
namespace brevane_data {
int resourceSetCount() { return 2; }
} // namespace brevane_data
