// The import area of the program.
namespace arap {
}
