// The bills area of the program.
namespace arap {
}
