// Program entry of xk.
int main() { return 0; }
