// lexmap: the dictionary converter.
int main() { return 0; }
