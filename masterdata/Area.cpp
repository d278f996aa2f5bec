// The masterdata area of the program.
namespace arap {}
