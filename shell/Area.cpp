// The shell area of the program.
namespace arap {}
