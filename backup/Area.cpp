// The backup area of the program.
namespace arap {
}
