++count;
