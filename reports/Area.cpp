// The reports area of the program.
namespace arap {
}
