// Written against the repository's style on purpose: the format check must refuse it.
int   Sum( int a,int b ){return a+b ;}
