// kv150comm: the program an operator runs.
#include "app/main/CKV150P_FREEApp.h"

int main(int argc, char** argv)
{
    CKV150P_FREEApp application;
    return application.InitInstance(argc, argv);
}
