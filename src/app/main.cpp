// The tribolan program: parses the command line and runs the game.
int main() { return 0; }
